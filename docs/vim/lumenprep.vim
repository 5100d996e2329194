" Vim syntax file
" Language:	lumenprep configuration files
" Usage:	put this file in a syntax/ folder of 'runtimepath';
"		ftdetect/lumenprep.vim beside it sets 'filetype' to
"		lumenprep for *.cfg files that begin like a configuration

if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syntax case ignore

" The word characters of the language: letters, digits and _ # / . + -.
" A keyword counts only as a whole run of them (seed5 is a plain word).
syntax iskeyword 65-90,97-122,48-57,95,35,47,46,43,45

" Any character the language does not accept; it is reported and dropped.
syntax match lumenprepError /[^A-Za-z0-9_#/.+\- \t,=;\[\]{}"]/

" Words, then reals, then integers: the later definition wins, as the
" narrower set wins in the language.
syntax match lumenprepWord /\<\k\+\>/
syntax match lumenprepFloat /\<[0-9+.eE-]\+\>/
syntax match lumenprepInteger /\<[0-9+-]\+\>/

" A quote opens a string only before a word character; the string runs to
" the last quote on the line.  Without a closing quote the reading of the
" following lines goes wrong, so that is shown as an error.
syntax match lumenprepError /"\%([^A-Za-z0-9_#/.+\-]\|$\)\@=/
syntax match lumenprepUnclosed /"\k[^"]*$/
syntax match lumenprepString /"\k.*"/

syntax match lumenprepComment /;.*$/ contains=lumenprepTodo,@Spell
syntax keyword lumenprepTodo contained TODO FIXME XXX

syntax keyword lumenprepStatement nphotons seed freq c0
syntax keyword lumenprepStatement start_time starttime gate_width gatewidth ngate ngates
syntax keyword lumenprepStatement img_x imgx img_y imgy img_z imgz
syntax keyword lumenprepStatement image_x imagex image_y imagey image_z imagez
syntax keyword lumenprepStatement dx dy dz nxvox nyvox nzvox
" seg followed by any of _ a e f i l m n o t: seg, segfile, segmentation, ...
syntax match lumenprepStatement /\<seg[_aefilmnot]*\>/

syntax keyword lumenprepBlock tissue source src detector det
syntax keyword lumenprepProperty mus mua g index n
syntax keyword lumenprepProperty pos position dir direction rad radius na

syntax keyword lumenprepSetFlag set_flag setflag
syntax keyword lumenprepFlag gen_twopt source_move detector_move exiting_move
syntax keyword lumenprepFlag exact_exit_time matlab_order mirror

syntax match lumenprepBracket /[\[\]]/
syntax match lumenprepBrace /[{}]/

highlight default link lumenprepComment Comment
highlight default link lumenprepTodo Todo
highlight default link lumenprepStatement Statement
highlight default link lumenprepBlock Structure
highlight default link lumenprepProperty Type
highlight default link lumenprepSetFlag PreProc
highlight default link lumenprepFlag Constant
highlight default link lumenprepInteger Number
highlight default link lumenprepFloat Float
highlight default link lumenprepString String
highlight default link lumenprepWord String
highlight default link lumenprepBracket Delimiter
highlight default link lumenprepBrace Delimiter
highlight default link lumenprepUnclosed Error
highlight default link lumenprepError Error

let b:current_syntax = "lumenprep"

let &cpo = s:cpo_save
unlet s:cpo_save
