#!/usr/bin/env python3
"""The contract between lumencheck and lumenprep: lumencheck reports an
error exactly when lumenprep's reading fails (status 1), in the file where
it fails, and where lumenprep names a line ("Error on line N", counted from
0 and across the files of a run), lumencheck's first error in that file is
on that line counted from 1 within the file.

Checked on every test case with configuration files and on generated files;
every JSON line lumencheck writes on the way is validated against the schema.

Usage: equivalence_test.py LUMENPREP LUMENCHECK CASES_DIR SCHEMA
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import jsonschema

LUMENPREP, LUMENCHECK, CASES, SCHEMA = (os.path.abspath(a) for a in sys.argv[1:5])
with open(SCHEMA) as f:
    VALIDATOR = jsonschema.Draft202012Validator(json.load(f))
LINE = re.compile(rb"Error on line (\d+) near text")


def lumenprep(files, cwd):
    p = subprocess.run([LUMENPREP, "-o", "out.txt"] + files, cwd=cwd, capture_output=True,
                       stdin=subprocess.DEVNULL)
    return p.returncode, p.stderr


def failing_line(err):
    """The line of the report that ended the run: the last one, unless that
    is a stray character's, which the scanner reports and reads on."""
    lines = err.split(b"\n")
    for i in range(len(lines) - 1, -1, -1):
        m = LINE.match(lines[i])
        if m:
            message = b"".join(lines[max(0, i - 2):i])
            return None if message.endswith(b"Unrecognized token") else int(m.group(1))
    return None


def failing_file(files, cwd):
    """The index of the file whose reading ends lumenprep's run, or None;
    and the line lumenprep names, if any."""
    for k in range(len(files)):
        status, err = lumenprep(files[:k + 1], cwd)
        if status != 0:
            return k, failing_line(err)
    return None, None


def first_errors(files, cwd):
    """By file: the line of its first error (0 when the error concerns the
    whole file), or None when it has none."""
    p = subprocess.run([LUMENCHECK, "--format=json"] + files, cwd=cwd, capture_output=True)
    first = {}
    for line in p.stdout.decode().splitlines():
        d = json.loads(line)
        VALIDATOR.validate(d)
        if d["severity"] == "error" and d["file"] not in first:
            first[d["file"]] = d["line"] or 0
    return [first.get(f) for f in files], p.returncode


def newlines(path):
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").count(b"\n")


class Contract(unittest.TestCase):
    def check(self, files, cwd, label):
        k, line = failing_file(files, cwd)
        errors, status = first_errors(files, cwd)
        for i, first in enumerate(errors):
            if k is None or i < k:
                self.assertIsNone(first, f"{label}: lumencheck finds an error in {files[i]}, lumenprep none")
        if k is None:
            self.assertIn(status, (0, 2) if any(not os.path.isfile(os.path.join(cwd, f)) for f in files) else (0,),
                          label)
            return
        self.assertIsNotNone(errors[k], f"{label}: lumenprep fails on {files[k]}, lumencheck finds no error")
        if line is not None:
            before = sum(newlines(os.path.join(cwd, f)) for f in files[:k])
            self.assertEqual(errors[k], line - before + 1, f"{label}: first error's line in {files[k]}")

    def test_every_case_with_configuration_files(self):
        checked = 0
        for group in sorted(os.listdir(CASES)):
            group_dir = os.path.join(CASES, group)
            if not os.path.isdir(group_dir):
                continue
            for case in sorted(os.listdir(group_dir)):
                case_dir = os.path.join(group_dir, case)
                args_file = os.path.join(case_dir, "args")
                if not os.path.isfile(args_file):
                    continue
                with open(args_file) as f:
                    args = f.read().splitlines()
                files, skip = [], False
                for a in args:
                    if skip:
                        skip = False
                    elif a.startswith("-") or a.startswith("/"):
                        skip = a[1:2] == "o"
                    elif os.path.isfile(os.path.join(case_dir, a)):
                        files.append(a)
                if not files:
                    continue
                with self.subTest(case=f"{group}/{case}"), tempfile.TemporaryDirectory() as d:
                    for name in os.listdir(case_dir):
                        src = os.path.join(case_dir, name)
                        if os.path.isfile(src):
                            shutil.copy(src, d)
                    self.check(files, d, f"{group}/{case}")
                    checked += 1
        self.assertGreater(checked, 20)

    def test_generated_files(self):
        rng = random.Random(13)
        with tempfile.TemporaryDirectory() as d:
            for n in range(400):
                count = 1 + (n % 3)
                files = []
                for i in range(count):
                    name = f"g{n}_{i}.cfg"
                    with open(os.path.join(d, name), "w", encoding="utf-8", newline="") as f:
                        f.write(generated_file(rng))
                    files.append(name)
                with self.subTest(run=n):
                    self.check(files, d, f"generated run {n}: {files}")


# Pieces of configuration, most of them sound, some with the mistakes users
# make; a file is a random sequence of them.
SOUND = [
    "nphotons 1000\n", "seed 7\n", 'seg_file "x.seg"\n', "freq 100\n", "c0 3e11\n", "start_time 0\n",
    "gate_width 1e-10\n", "ngates 5\n", "dx 1\n", "dy 1\n", "dz 1\n", "nxvox 10 nyvox 10 nzvox 10\n",
    "image_x 0 9\n", "tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n", "source { pos [1 2 0] dir [0 0 1] }\n",
    "detector { pos [5 5 0] rad 1 }\n", "set_flag mirror 1\n", "set_flag gen_twopt 0\n", "; a comment\n",
    "\n", "tissue {\n mus 1\n mua 0.1\n g 0\n n 1.4\n}\n",
]
MISTAKES = [
    "nphotons 1e6\n", "freq 100MHz\n", "gate_width 0.1ns\n", "dx 1cm\n", "set_flag mirorr 1\n",
    "tissue { mus 10 mua 0.01 g 0.9 n 1.37\n", "source { pos [1 2 0] dir [0 0 0] }\n",
    "detector { pos [5 5 0] }\n", "tissue { mus 1 g 0.9 n 1 }\n", "ngates 0\n", "dy 2\n", "@\n",
    "nphoton 10\n", "} \n", "[ 1 2 3 ]\n", "seed\n", 'seg_file "open\n', "ngates 1e12\n",
    "image_y 3 40\n", "tissue { mus -1 mua 0 g 0 n 1 }\n", "source { pos [1 1 1] dir [1 0 0] na 9 }\n",
    "tissue { mus 1 mua 1 g 0 n 1 } mus 2 }\n", "nxvox 0\n", "freq\n100\n", "source {\n pos [1 2\n",
    # What the checker reads on past as the file meant it, or names the
    # cause of: other languages, units as words, short statements, other
    # brackets, misplaced block keywords, characters, repeats.
    "# a comment\n", "nphotons 5 // many\n", 'include "x.cfg"\n', "dx 0.1 cm\n", "freq 100 MHz\n", "img_x 5\n",
    "set_flag mirror\n", "detector { pos (5 5 0) rad 1 }\n", "source { pos {1 2 0} dir [0 0 1] }\n",
    "tissue 1 { mus 1 mua 1 g 0 n 1 }\n", "source { tissue pos [1 2 0] dir [0 0 1] }\n", "source { nphotons 5 }\n",
    "detecter { pos [5 5 0] rad 1 }\n", "camera { x 1 }\n", "tissue { \u00b5s 1 mua 0.1 g 0 n 1.4 }\n", "\r",
    "@@@@\n", "tissue { mus 1 mua 1 g 0 nn 1 }\n", "set_flag exact_exit 1\n", "nphotons 7\n",
    "source { pos [1 2 0] dir [0 0 1] na 30 }\n", "detector { pos [5 5 0] rad 1 } }\n", "pos [1 2 3]\n",
    "tissue { mus 1 mua 0.1 g 0 n 1.4 ; \"open\n", "\u00b0\n",
]


def generated_file(rng):
    base = ["nphotons 1000\n", "gate_width 1e-10 ngates 5\n", "dx 1 nxvox 10 nyvox 10 nzvox 10\n",
            "source { pos [1 2 0] dir [0 0 1] }\n"]
    pieces = base + [rng.choice(SOUND) for _ in range(rng.randrange(0, 6))]
    for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
        pieces.insert(rng.randrange(len(pieces) + 1), rng.choice(MISTAKES))
    text = "".join(pieces)
    if rng.random() < 0.2:
        text = text.rstrip("\n")
    return text


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
