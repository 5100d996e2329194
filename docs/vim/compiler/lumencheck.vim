" Vim compiler file for lumencheck, the checker of lumenprep configuration
" files.  Use it with
"   :compiler lumencheck
"   :make %
" and go from problem to problem with :cnext, :cprevious and :copen.
" Each hint, see and note line joins the message it follows.

if exists("current_compiler")
  finish
endif
let current_compiler = "lumencheck"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=lumencheck
" FILE:LINE:COLUMN: severity: message [code], then an optional hint line,
" a see line for each second place and a note line; FILE: severity:
" message [code] for the file as a whole.
CompilerSet errorformat=
      \%E%f:%l:%c:\ error:\ %m,
      \%W%f:%l:%c:\ warning:\ %m,
      \%I%f:%l:%c:\ note:\ %m,
      \%E%f:\ error:\ %m,
      \%W%f:\ warning:\ %m,
      \%I%f:\ note:\ %m,
      \%+C\ \ \ \ hint:\ %.%#,
      \%+C\ \ \ \ see:\ %.%#,
      \%+C\ \ \ \ note:\ %.%#,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
