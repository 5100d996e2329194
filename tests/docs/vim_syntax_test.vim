" Loads the lumenprep syntax file into a buffer of sample lines and checks the
" highlight group under chosen words, then checks that no character of the
" shipped example configurations (*.cfg in g:example_dirs) is marked as an
" error.  Last, with the file type detection file (g:ftdetect_file) in a
" runtime folder as installed, checks which *.cfg files are taken for
" configurations.  Expects g:syntax_file, g:ftdetect_file, g:example_dirs and
" g:result_file; exits non-zero, with the failures in the result file, when
" a file does not load cleanly, a character is highlighted wrongly or a file
" type is detected wrongly.

" Each row: a line of configuration text, then [text on that line, group]
" pairs; every character of that text must carry the group.
let s:cases = [
  \ ['nphotons 1000000', [['nphotons', 'lumenprepStatement'], ['1000000', 'lumenprepInteger']]],
  \ ['SEED 17', [['SEED', 'lumenprepStatement'], ['17', 'lumenprepInteger']]],
  \ ['Seed5 nphotons1 12abc', [['Seed5', 'lumenprepWord'], ['nphotons1', 'lumenprepWord'], ['12abc', 'lumenprepWord']]],
  \ ['seg_file "head.bin"', [['seg_file', 'lumenprepStatement'], ['"head.bin"', 'lumenprepString']]],
  \ ['SEGMENTATION brain.seg', [['SEGMENTATION', 'lumenprepStatement'], ['brain.seg', 'lumenprepWord']]],
  \ ['seg segfault seg.file Seg_File', [['seg', 'lumenprepStatement'], ['segfault', 'lumenprepWord'], ['seg.file', 'lumenprepWord'], ['Seg_File', 'lumenprepStatement']]],
  \ ['freq 1e2, gate_width=1E-10 ngates 5', [['freq', 'lumenprepStatement'], ['1e2', 'lumenprepFloat'], ['gate_width', 'lumenprepStatement'], ['1E-10', 'lumenprepFloat'], ['5', 'lumenprepInteger']]],
  \ ['e 1.5.2 . -7 + 1-2', [['e', 'lumenprepFloat'], ['1.5.2', 'lumenprepFloat'], ['.', 'lumenprepFloat'], ['-7', 'lumenprepInteger'], ['+', 'lumenprepInteger'], ['1-2', 'lumenprepInteger']]],
  \ ['Image_X 0 9 imgy 1 2', [['Image_X', 'lumenprepStatement'], ['imgy', 'lumenprepStatement']]],
  \ ['tissue { mus 10 MUA 0.01 index 1 }', [['tissue', 'lumenprepBlock'], ['{', 'lumenprepBrace'], ['mus', 'lumenprepProperty'], ['MUA', 'lumenprepProperty'], ['index', 'lumenprepProperty'], ['}', 'lumenprepBrace']]],
  \ ['g 0.9 N 1.37', [['g', 'lumenprepProperty'], ['0.9', 'lumenprepFloat'], ['N', 'lumenprepProperty']]],
  \ ['Source { POS [1 2 0] dir [0 0 2] na 0.5 }', [['Source', 'lumenprepBlock'], ['POS', 'lumenprepProperty'], ['[', 'lumenprepBracket'], [']', 'lumenprepBracket'], ['na', 'lumenprepProperty']]],
  \ ['det { position [5 5 0] radius 1 }', [['det', 'lumenprepBlock'], ['position', 'lumenprepProperty'], ['radius', 'lumenprepProperty']]],
  \ ['set_flag mirror 1 setflag Exact_Exit_Time 0', [['set_flag', 'lumenprepSetFlag'], ['mirror', 'lumenprepFlag'], ['setflag', 'lumenprepSetFlag'], ['Exact_Exit_Time', 'lumenprepFlag']]],
  \ ['; a comment with "quotes" and seed 5', [['; a comment with "quotes" and seed 5', 'lumenprepComment']]],
  \ ['seed 5 ; TODO later', [['seed', 'lumenprepStatement'], ['; ', 'lumenprepComment'], ['TODO', 'lumenprepTodo']]],
  \ ['seg "C:\dir one\x;y.seg" ; note', [['"C:\dir one\x;y.seg"', 'lumenprepString'], ['; note', 'lumenprepComment']]],
  \ ['seg "abc', [['"abc', 'lumenprepUnclosed']]],
  \ ['"" x', [['""', 'lumenprepError'], ['x', 'lumenprepWord']]],
  \ ['x " y', [['"', 'lumenprepError']]],
  \ ['seed @5 :', [['@', 'lumenprepError'], ['5', 'lumenprepInteger'], [':', 'lumenprepError']]],
  \ ]

let s:failures = []
function! s:Fail(text) abort
  call add(s:failures, a:text)
endfunction

if !has('syntax')
  call writefile(['SKIPPED: this Vim has no syntax highlighting'], g:result_file)
  qall!
endif

" The detection file goes where it is installed before ':syntax on', which
" loads the file type detection and with it the ftdetect folders.
let s:rt = tempname()
call mkdir(s:rt . '/ftdetect', 'p')
call writefile(readfile(g:ftdetect_file), s:rt . '/ftdetect/lumenprep.vim')
let &runtimepath .= ',' . s:rt

call setline(1, map(copy(s:cases), 'v:val[0]'))
syntax on
let v:errmsg = ''
try
  execute 'source ' . fnameescape(g:syntax_file)
catch
  call s:Fail('loading the syntax file: ' . v:exception)
endtry
if v:errmsg !=# ''
  call s:Fail('loading the syntax file: ' . v:errmsg)
endif
if get(b:, 'current_syntax', '') !=# 'lumenprep'
  call s:Fail('b:current_syntax is not lumenprep')
endif

let s:lnum = 0
for [s:line, s:expected] in s:cases
  let s:lnum += 1
  for [s:needle, s:group] in s:expected
    let s:start = stridx(s:line, s:needle)
    if s:start < 0
      call s:Fail(printf('line %d: no "%s" in the sample', s:lnum, s:needle))
      continue
    endif
    for s:col in range(s:start + 1, s:start + len(s:needle))
      let s:got = synIDattr(synID(s:lnum, s:col, 1), 'name')
      if s:got !=# s:group
        call s:Fail(printf('%s: column %d of "%s" is %s, expected %s', s:line, s:col, s:needle, s:got ==# '' ? 'plain' : s:got, s:group))
        break
      endif
    endfor
  endfor
endfor

for s:example in sort(globpath(join(g:example_dirs, ','), '*.cfg', 0, 1))
  execute 'silent edit! ' . fnameescape(s:example)
  " Vim may have taken *.cfg for another file type.
  syntax clear
  unlet! b:current_syntax
  execute 'source ' . fnameescape(g:syntax_file)
  for s:lnum in range(1, line('$'))
    for s:col in range(1, len(getline(s:lnum)))
      let s:got = synIDattr(synID(s:lnum, s:col, 1), 'name')
      if s:got =~# 'Error\|Unclosed'
        call s:Fail(printf('%s:%d:%d is %s', s:example, s:lnum, s:col, s:got))
        break
      endif
    endfor
  endfor
endfor

" Each row: what the file is, its lines, and whether it is a configuration.
let s:detect_cases = [
  \ ['statements after a header comment and a blank line', ['; head model', '', 'NPhotons 1000000'], 1],
  \ ['a block first, in Windows line ends', ["source { pos [0 0 0] dir [0 0 1] }\r", "seed 5\r"], 1],
  \ ['a spelling with a separator right after it', ['gatewidth=1e-10 ngates 5'], 1],
  \ ['an INI file', ['; settings', '[metadata]', 'seed = 5'], 0],
  \ ['a word that only begins like a keyword', ['seedling = 3'], 0],
  \ ['a hash comment first', ['# seed 5', 'seed 5'], 0],
  \ ['an empty file', [], 0],
  \ ]
let s:cfg = []
for [s:what, s:lines, s:is_config] in s:detect_cases
  let s:file = s:rt . '/case' . len(s:cfg) . '.cfg'
  call writefile(s:lines, s:file, 'b')
  call add(s:cfg, [s:what, s:file, s:is_config])
endfor
for s:example in sort(globpath(join(g:example_dirs, ','), '*.cfg', 0, 1))
  call add(s:cfg, [s:example, s:example, 1])
endfor
for [s:what, s:file, s:is_config] in s:cfg
  execute 'silent edit! ' . fnameescape(s:file)
  if (&filetype ==# 'lumenprep') != s:is_config
    call s:Fail(printf('%s: file type "%s" detected', s:what, &filetype))
  endif
endfor

call writefile(empty(s:failures) ? ['ok'] : s:failures, g:result_file)
if empty(s:failures)
  qall!
endif
cquit!
