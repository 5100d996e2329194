" Runs lumencheck through the compiler file and writes the quickfix list,
" one entry per line: file:line:column:type:text.  Called with g:lumencheck,
" g:checked (the file) and g:result_file set.
compiler lumencheck
let &l:makeprg = g:lumencheck
silent execute 'make ' . g:checked
let s:lines = []
for s:e in getqflist()
  if s:e.valid
    call add(s:lines, bufname(s:e.bufnr) . ':' . s:e.lnum . ':' . s:e.col . ':' . s:e.type . ':' . substitute(s:e.text, '\n\s*', ' | ', 'g'))
  endif
endfor
call writefile(s:lines, g:result_file)
qall!
