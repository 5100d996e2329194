" Vim file type detection for lumenprep configuration files
" Usage:	put this file in an ftdetect/ folder of 'runtimepath', beside
"		syntax/lumenprep.vim; it needs ':filetype on'.
"
" *.cfg is the name of many kinds of configuration file, so the name alone
" decides nothing: a *.cfg file is taken for a lumenprep configuration when
" its first line that is neither blank nor a comment begins with one of the
" language's statements or blocks, in any spelling and case.  Vim's own
" choice for *.cfg (made before this runs) is replaced only then.

" The first word of a statement or block, followed by a separator, a brace
" or the line's end.
let s:first_statement = '\c^\s*\%(nphotons\|seed\|freq\|c0\|start_\=time\|gate_\=width'
      \ . '\|ngates\=\|im\%(g\|age\)_\=[xyz]\|d[xyz]\|n[xyz]vox\|seg[_aefilmnot]*'
      \ . '\|tissue\|source\|src\|detector\|det\|set_\=flag\)\%([ \t,={]\|$\)'

" Lines looked at before giving up: a long header comment is fine.
let s:lines_looked_at = 200

function! s:DetectLumenprep() abort
  for l:line in getline(1, s:lines_looked_at)
    if l:line =~# '^\s*\%(;\|$\)'
      continue
    endif
    if l:line =~ s:first_statement
      set filetype=lumenprep
    endif
    return
  endfor
endfunction

autocmd BufNewFile,BufRead *.cfg call s:DetectLumenprep()
