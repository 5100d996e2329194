#!/usr/bin/env python3
"""Vim's quickfix list from lumencheck through docs/vim/compiler/lumencheck.vim
(:compiler lumencheck, :make): each problem of the file of mistakes at its
line and column, with its type, message and hint.

Usage: quickfix_test.py LUMENCHECK VIM_DIR FILES_DIR
"""
import os
import subprocess
import sys
import tempfile

lumencheck, vim_dir, files = (os.path.abspath(a) for a in sys.argv[1:4])
script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quickfix_test.vim")
with tempfile.TemporaryDirectory() as work:
    result = os.path.join(work, "quickfix.txt")
    subprocess.run(["vim", "-u", "NONE", "-N", "-es", "-i", "NONE", "--cmd", f"set rtp^={vim_dir}",
                    "-c", f"let g:lumencheck = '{lumencheck}'", "-c", "let g:checked = 'mistakes.cfg'",
                    "-c", f"let g:result_file = '{result}'", "-S", script],
                   cwd=files, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if not os.path.exists(result):
        sys.exit("vim wrote no quickfix list")
    with open(result) as f:
        got = f.read()
with open(os.path.join(files, "mistakes.quickfix")) as f:
    expected = f.read()
if got != expected:
    sys.exit(f"quickfix list differs\n--- got\n{got}--- expected\n{expected}")
