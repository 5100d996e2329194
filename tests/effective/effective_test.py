#!/usr/bin/env python3
"""Tests of `lumencheck --effective`: every document validates against the
schema, rebuilds lumenprep's input file byte for byte from its values alone,
and says where each value came from.

Usage: effective_test.py LUMENCHECK LUMENPREP SCHEMA EXAMPLES_DIR DOC"""
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

import jsonschema

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rebuild_input  # noqa: E402

LUMENCHECK, LUMENPREP, SCHEMA, EXAMPLES, DOC = map(os.path.abspath, sys.argv[1:6])
VALIDATOR = jsonschema.Draft202012Validator(json.load(open(SCHEMA, encoding="utf-8")))

# What every case needs to convert; it goes after the lines a case looks at.
TAIL = "\nngates 1 gate_width 1\nsource { pos [0 0 0] dir [0 0 1] }\n"


def run(*args, cwd=None):
    return subprocess.run(list(args), capture_output=True, cwd=cwd)


class Files:
    """Configuration files written into a scratch folder."""

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(text if isinstance(text, bytes) else text.encode())
        return path


def effective(*paths):
    """The parsed output of lumencheck --effective, validated."""
    result = run(LUMENCHECK, "--effective", *paths)
    assert result.returncode == 0, (paths, result.returncode, result.stderr.decode(errors="replace"))
    data = json.loads(result.stdout)
    VALIDATOR.validate(data)
    return data


def converted(path):
    """lumenprep's input file for the configuration file, or None."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "out.inp")
        # Named from its folder: lumenprep takes an argument that begins
        # with '/' for an option.
        if run(LUMENPREP, "-o", out, os.path.basename(path), cwd=os.path.dirname(path)).returncode != 0:
            return None
        with open(out, "rb") as f:
            return f.read()


def at(doc, path):
    v = doc["record"]
    for key in path.split("."):
        v = v[int(key)] if key.isdigit() else v[key]
    return v


def origin(v):
    if v["from"] == "file":
        return (v["line"], v["column"])
    if v["from"] == "derived":
        return ("derived", v["rule"])
    return v["from"]


# A tour of every statement kind, one per line, some indented, some sharing
# a line; expected origins as (line, column), "default" or ("derived", rule).
EVERY_STATEMENT = """; a comment first
nphotons 5  seed 3
seg_file "a.bin"
freq 2
  c0 3e11
start_time 0 gate_width 1e-9 ngates 4
img_x 1 3
img_y 2 4
img_z 0 1
dx 1 dy 1
    dz 1
nxvox 5, nyvox 6, nzvox 7
set_flag gen_twopt 1
set_flag source_move 0
set_flag detector_move 1
set_flag exiting_move 1
set_flag exact_exit_time 1
set_flag matlab_order 1
set_flag set_flag mirror 1
tissue { mus 10
  mua 0.01 g 0.9
  n 1.37 }
source { pos [1 2 0]
  dir [0 0 2] rad 0.5 na 0.2
}
detector { pos [3 3 0] rad 1 }
"""

EVERY_STATEMENT_ORIGINS = [
    ("nphotons", (2, 1)), ("seed", (2, 13)), ("seg_file", (3, 1)), ("freq", (4, 1)), ("c0", (5, 3)),
    ("start_time", (6, 1)), ("gate_width", (6, 14)), ("ngates", (6, 30)),
    ("x_first", (7, 1)), ("x_last", (7, 1)), ("y_first", (8, 1)), ("z_last", (9, 1)),
    ("x_count", ("derived", "x_last - x_first + 1")),
    ("xstep", (10, 1)), ("ystep", (10, 6)), ("zstep", (11, 5)), ("max_step", ("derived", "voxel size dx")),
    ("nxvox", (12, 1)), ("nyvox", (12, 10)), ("nzvox", (12, 19)),
    ("gen_twopt", (13, 1)), ("source_move", (14, 1)), ("detector_move", (15, 1)), ("exiting_move", (16, 1)),
    ("exact_exit_time", (17, 1)), ("matlab_order", (18, 1)),
    ("mirror", (19, 1)),  # the outer set_flag
    ("ntissue", ("derived", "tissue blocks")), ("nsrc", ("derived", "source blocks")),
    ("ndet", ("derived", "detector blocks")),
    ("tissues.0", (22, 10)), ("tissues.0.mus", (20, 10)), ("tissues.0.mua", (21, 3)), ("tissues.0.g", (21, 12)),
    ("tissues.0.n", (22, 3)),
    ("sources.0", (25, 1)), ("sources.0.pos", (23, 10)), ("sources.0.dir", (24, 3)), ("sources.0.radius", (24, 15)),
    ("sources.0.na", (24, 23)),
    ("detectors.0", (26, 30)), ("detectors.0.pos", (26, 12)), ("detectors.0.radius", (26, 24)),
    ("detectors.0.dir", "default"), ("detectors.0.na", "default"),
]

# Smaller files, each showing one rule; TAIL is appended to each.
ORIGIN_CASES = [
    ("nothing given", "", [
        ("nphotons", "default"), ("seed", "default"), ("c0", "default"), ("freq", "default"),
        ("seg_file", "default"), ("mirror", "default"), ("ntissue", "default"), ("ndet", "default"),
        ("x_first", ("derived", "whole axis")), ("z_last", ("derived", "whole axis")),
        ("xstep", ("derived", "no positive voxel size")), ("max_step", ("derived", "no positive voxel size")),
        ("sources.0.radius", "default"), ("sources.0.na", "default"),
    ]),
    ("the last statement of a kind wins", "freq 1\nnphotons 2\n   freq 3\n", [("freq", (3, 4))]),
    ("a range of -1 -1 is not given", "nxvox 4\nimg_x -1 -1\nimg_y 0 3 nyvox 4\n", [
        ("x_first", ("derived", "whole axis")), ("y_first", (3, 1)), ("y_last", (3, 1))]),
    ("one size stands in for the others", "dz 0.5\n", [
        ("xstep", ("derived", "voxel size dz")), ("ystep", ("derived", "voxel size dz")), ("zstep", (1, 1))]),
    ("a size not positive is completed", "dx -3 dy 2 dz 2\n", [
        ("xstep", ("derived", "voxel size dy")), ("ystep", (1, 7)), ("max_step", ("derived", "voxel size dy"))]),
    ("a size given then taken back", "dx 2\ndx 0 dy 2 dz 2\n", [("xstep", ("derived", "voxel size dy"))]),
    ("a block closed twice registers twice",
     "tissue { mus 1 mua 0 g 0 n 1 }\n mus 2 }\n"
     "detector { pos [1 1 1] rad 1 }\n rad 2 }\n", [
         ("tissues.0", (1, 30)), ("tissues.1", (2, 8)), ("tissues.0.mus", (1, 10)), ("tissues.1.mus", (2, 2)),
         ("tissues.1.n", (1, 26)),
         ("detectors.0", (3, 30)), ("detectors.1", (4, 8)), ("detectors.1.pos", (3, 12)),
         ("detectors.1.radius", (4, 2))]),
    ("a new block starts from the block's defaults",
     "detector { pos [1 1 1] rad 1 na 0.5 dir [1 0 0] }\ndetector { pos [2 2 2] radius 3 }\n", [
         ("detectors.0.na", (1, 30)), ("detectors.1.na", "default"), ("detectors.1.dir", "default"),
         ("detectors.1.radius", (2, 24))]),
    ("lines end in CR LF", "nphotons 1\r\n  seed 2\r\n", [("nphotons", (1, 1)), ("seed", (2, 3))]),
    ("a doubled set_flag is one statement", "  set_flag\nset_flag matlab_order 0\n", [("matlab_order", (1, 3))]),
]


class Origins(unittest.TestCase):
    def setUp(self):
        self.files = Files()

    def check(self, doc, expected):
        for path, want in expected:
            with self.subTest(path=path):
                self.assertEqual(origin(at(doc, path)), want)

    def test_every_statement_kind(self):
        doc = effective(self.files.write("every.cfg", EVERY_STATEMENT))
        self.check(doc, EVERY_STATEMENT_ORIGINS)
        self.assertEqual(doc["file"], os.path.join(self.files.dir.name, "every.cfg"))

    def test_rules(self):
        for name, text, expected in ORIGIN_CASES:
            with self.subTest(case=name):
                self.check(effective(self.files.write("case.cfg", text + TAIL)), expected)

    def test_lines_are_counted_per_file(self):
        first = self.files.write("first.cfg", "\n\n\nnphotons 1" + TAIL)
        second = self.files.write("second.cfg", "seed 2" + TAIL)
        docs = effective(first, second)
        self.assertEqual([d["file"] for d in docs], [first, second])
        self.assertEqual(origin(at(docs[1], "seed")), (1, 1))
        self.assertEqual(origin(at(docs[0], "nphotons")), (4, 1))


class Values(unittest.TestCase):
    def setUp(self):
        self.files = Files()

    def test_values_after_derivation(self):
        doc = effective(self.files.write("v.cfg", EVERY_STATEMENT))
        self.assertEqual(at(doc, "freq")["value"], 2e6)
        self.assertEqual(at(doc, "x_first")["value"], 1)  # counted from 0, as the record holds it
        self.assertEqual(at(doc, "sources.0.dir")["value"], [0.0, 0.0, 1.0])
        self.assertEqual(at(doc, "detectors.0.dir")["value"], [0.0, 0.0, 0.0])
        self.assertEqual(at(doc, "detectors.0.na")["value"], 1.0)
        self.assertEqual(doc["sentinels"], {"empty_tissue_slot": -999.0, "empty_probe_slot": -1.0})

    def test_numbers_read_back_exactly(self):
        # Shortest texts that read back to the same double, and the values
        # JSON cannot hold as printf shows them.
        text = ("c0 1e999 freq 1e-300 start_time 0.30000000000000004 dx 0.1\n"
                "detector { pos [1e999 -1e999 0] rad 5e-324 }\n")
        result = run(LUMENCHECK, "--effective", self.files.write("n.cfg", text + TAIL))
        self.assertEqual(result.returncode, 0, result.stderr)
        for literal in (b'"value": 0.1,', b'"value": 1e-294,', b'"value": 0.30000000000000004,',
                        b'"value": "inf",', b'"value": 5e-324,'):
            self.assertIn(literal, result.stdout)
        doc = json.loads(result.stdout)
        VALIDATOR.validate(doc)
        self.assertEqual(at(doc, "detectors.0.pos")["value"], ["inf", "-inf", 0.0])

    def test_segmentation_name_that_is_not_utf8(self):
        path = self.files.write("s.cfg", b'seg_file "h\xe9ad \xff.bin"' + TAIL.encode())
        seg = at(effective(path), "seg_file")
        self.assertEqual(seg["value"], "h\ufffdad \ufffd.bin")
        self.assertEqual(bytes.fromhex(seg["bytes"]), b"h\xe9ad \xff.bin")
        self.assertNotIn("bytes", at(effective(self.files.write("u.cfg", 'seg_file "h\u00e9ad"' + TAIL)),
                                     "seg_file"))

    def test_file_that_does_not_convert(self):
        # Its diagnostics as lumencheck gives them, no document for it, and
        # lumencheck's status; the other files keep their documents.
        good = self.files.write("good.cfg", TAIL)
        for text in ("nphotons 1.5" + TAIL, "dx 1 dy 2" + TAIL, "tissue { mus 1 }" + TAIL, "ngates 1"):
            with self.subTest(text=text):
                bad = self.files.write("bad.cfg", text)
                alone = run(LUMENCHECK, "--effective", bad)
                self.assertNotEqual(alone.returncode, 0)
                self.assertEqual(alone.stdout.strip(), b"")
                both = run(LUMENCHECK, "--effective", good, bad)
                self.assertEqual(both.returncode, alone.returncode)
                docs = json.loads(both.stdout)
                VALIDATOR.validate(docs)
                self.assertEqual([d["file"] for d in docs], [good])


def generated_file(rng):
    """A configuration file of random statements that usually converts."""
    n = rng.randint(1, 12)
    step = rng.choice(["0.5", "1", "2.25", "1e-1"])
    num = lambda: rng.choice(["0", "1", "2.5", "-3", "1e-3", "123456.789", "7e5", "0.1", "3.14159265358979"])
    pos = lambda: "[%s %s %s]" % tuple(rng.choice(["0", "1", "0.5", "2", "7.25"]) for _ in range(3))
    stmts = [
        lambda: "nphotons %d" % rng.randint(-5, 10 ** 9),
        lambda: "seed %d" % rng.randint(-10 ** 9, 10 ** 9),
        lambda: 'seg_file "%s"' % rng.choice(["head.bin", "a b.bin", "", "x/y.seg"]),
        lambda: "freq " + num(), lambda: "c0 " + num(), lambda: "start_time " + num(),
        lambda: "gate_width %s" % rng.choice(["1e-10", "2", "0.5"]),
        lambda: "ngates %s" % rng.choice(["1", "5", "63.9"]),
        lambda: rng.choice(["dx", "dy", "dz"]) + " " + rng.choice([step, "-1", "0"]),
        lambda: "%s %d" % (rng.choice(["nxvox", "nyvox", "nzvox"]), n),
        lambda: "%s %d %d" % (rng.choice(["img_x", "img_y", "img_z"]), rng.randint(0, n - 1), rng.randint(0, n - 1)),
        lambda: "set_flag %s %d" % (rng.choice(["gen_twopt", "source_move", "detector_move", "exiting_move",
                                                "exact_exit_time", "matlab_order", "mirror"]), rng.randint(-1, 2)),
        lambda: "tissue { mus %s mua %s g %s n %s }" % (num(), rng.choice(["0", "0.01"]), rng.choice(["0.9", "0"]),
                                                        rng.choice(["1.37", "1", "0.9"])),
        lambda: "source { pos %s dir %s%s }" % (pos(), rng.choice(["[0 0 1]", "[3 0 4]", "[1 1 1]"]),
                                               rng.choice(["", " rad 0.5", " na 0.2"])),
        lambda: "detector { pos %s rad %s%s }" % (pos(), rng.choice(["1", "0.25"]),
                                                 rng.choice(["", " na 0.5", " dir [0 0 -2]"])),
    ]
    lines = ["nxvox %d nyvox %d nzvox %d dx %s" % (n, n, n, step)]
    lines += [rng.choice(stmts)() for _ in range(rng.randint(0, 25))]
    lines.append("ngates 2 gate_width 1e-9 source { pos [0 0 0] dir [0 1 0] }")
    rng.shuffle(lines)
    return rng.choice(["\n", "\r\n", "  "]).join(lines) + "\n"


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.files = Files()

    def assert_rebuilds(self, path):
        expected = converted(path)
        self.assertIsNotNone(expected, path)
        self.assertEqual(rebuild_input.input_file(effective(path)), expected)

    def test_bundled_examples(self):
        for name in sorted(n for n in os.listdir(EXAMPLES) if n.endswith(".cfg")):
            with self.subTest(example=name):
                self.assert_rebuilds(os.path.join(EXAMPLES, name))

    def test_cases_of_the_tour(self):
        for text in (EVERY_STATEMENT + TAIL, TAIL, "detector { pos [1 1 1] rad 2 }\n" + TAIL):
            self.assert_rebuilds(self.files.write("t.cfg", text))

    def test_generated_files(self):
        rng = random.Random(14)
        paths, expected = [], b""
        for attempt in range(1000):
            if len(paths) == 60:
                break
            path = self.files.write("g%d.cfg" % len(paths), generated_file(rng))
            out = converted(path)
            if out is not None:
                paths.append(path)
                expected += out
        self.assertEqual(len(paths), 60, "too few generated files convert")
        # One run over all of them: the array rebuilds lumenprep's output of
        # the same files written one after the other.
        docs = effective(*paths)
        self.assertEqual(len(docs), len(paths))
        self.assertEqual(b"".join(rebuild_input.input_file(d) for d in docs), expected)


class Documentation(unittest.TestCase):
    def test_typical_record_as_documented(self):
        text = open(DOC, encoding="utf-8").read()
        start = text.index("```json\n") + len("```json\n")
        shown = text[start:text.index("```", start)]
        # Run from the top of the project, as the page shows it.
        result = run(LUMENCHECK, "--effective", "examples/typical.cfg", cwd=os.path.dirname(EXAMPLES))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode(), shown)

    def test_reading_example_runs(self):
        text = open(DOC, encoding="utf-8").read()
        start = text.index("```python\n") + len("```python\n")
        script = text[start:text.index("```", start)]
        env = dict(os.environ, PATH=os.path.dirname(LUMENCHECK) + os.pathsep + os.environ.get("PATH", ""))
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, cwd=os.path.dirname(EXAMPLES),
                                env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        out = result.stdout.decode()
        self.assertIn("grid [10, 10, 10] voxel 1.0 mm\n", out)
        self.assertIn("ystep 1.0 derived voxel size dx\n", out)
        self.assertIn("source 0 at [1.0, 2.0, 0.0] line 11\n", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
