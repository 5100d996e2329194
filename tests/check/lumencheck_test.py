#!/usr/bin/env python3
"""lumencheck as a user runs it: the diagnostics of small files (line,
column and code of each), the options and exit statuses, the text form of
the file of mistakes, and every JSON line against the schema.

Usage: lumencheck_test.py LUMENCHECK SCHEMA FILES_DIR
"""
import json
import os
import re
import resource
import subprocess
import sys
import tempfile
import unittest

import jsonschema

LUMENCHECK, SCHEMA, FILES = (os.path.abspath(a) for a in sys.argv[1:4])
with open(SCHEMA) as f:
    VALIDATOR = jsonschema.Draft202012Validator(json.load(f))


def run(args, cwd=None, env=None):
    p = subprocess.run([LUMENCHECK] + args, cwd=cwd, capture_output=True, env=env)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def json_lines(args, cwd):
    status, out, err = run(["--format=json"] + args, cwd)
    records = []
    for line in out.splitlines():
        record = json.loads(line)
        VALIDATOR.validate(record)
        records.append(record)
    return status, records, err


class Folder:
    """A temporary folder holding the named files."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        for name, text in files.items():
            with open(os.path.join(self.dir.name, name), "wb") as f:
                f.write(text.encode() if isinstance(text, str) else text)

    def __enter__(self):
        return self.dir.name

    def __exit__(self, *exc):
        self.dir.cleanup()


# A valid file the cases below change; it converts with no diagnostic.
VALID = """nphotons 1000
freq 100
start_time 0, gate_width 1e-10, ngates 5
dx 1
nxvox 10, nyvox 10, nzvox 10
tissue { mus 10 mua 0.01 g 0.9 n 1.37 }
source { pos [1 2 0] dir [0 0 1] }
detector { pos [5 5 0] rad 1 }
"""

# name, text, the diagnostics as (line, column, code) and what one of the
# messages or hints must say.
CASES = [
    ("valid", VALID, [], None),
    ("float_for_integer", VALID.replace("nphotons 1000", "nphotons 1e6"),
     [(1, 10, "float-for-integer"), (None, None, "validation-skipped")], "write `1000000`"),
    ("unit_frequency", VALID.replace("freq 100", "freq 100MHz"),
     [(2, 6, "unit-after-number"), (None, None, "validation-skipped")], "`freq` is in MHz: write `100`"),
    ("unit_time", VALID.replace("gate_width 1e-10", "gate_width 0.1ns"),
     [(3, 26, "unit-after-number"), (None, None, "validation-skipped")], "`gate_width` is in s: write `1e-10`"),
    ("unit_length_in_vector", VALID.replace("pos [1 2 0]", "pos [1 2 3cm]"),
     [(7, 19, "unit-after-number")], "`pos` is in mm: write `30`"),
    ("unit_per_length", VALID.replace("mus 10", "mus 1/cm"),
     [(6, 14, "unit-after-number")], "`mus` is in per mm: write `0.1`"),
    ("misspelt_statement", VALID.replace("nphotons", "nphoton"),
     [(1, 1, "unknown-word")], "did you mean `nphotons`?"),
    ("misspelt_flag", VALID + "set_flag mirorr 1\n",
     [(9, 10, "unknown-word")], "did you mean `mirror`?"),
    ("misplaced_token_in_block_is_one_error", VALID.replace("g 0.9 n", "g 0.9 q 1 n"),
     [(6, 32, "unknown-word")], None),
    ("errors_on_two_lines", VALID.replace("nphotons 1000", "nphotons x").replace("freq 100", "freq y"),
     [(1, 10, "syntax-error"), (2, 6, "syntax-error"), (None, None, "validation-skipped")],
     "expected an integer after `nphotons`, found `x`"),
    ("end_of_file_in_statement", VALID + "seed",
     [(9, 5, "missing-value"), (None, None, "validation-skipped")], "found the end of the file"),
    ("stray_character", VALID.replace("dx 1", "dx 1 @"), [(4, 6, "stray-character")], None),
    ("unclosed_block", VALID.replace("n 1.37 }", "n 1.37"),
     [(6, 1, "unclosed-block")], "registers nothing"),
    ("property_after_brace", VALID.replace("n 1.37 }", "n 1.37 } mus 2 }"),
     [(6, 41, "block-reopened")], "a second time"),
    ("brace_twice", VALID.replace("n 1.37 }", "n 1.37 } }"), [(6, 41, "block-reopened")], None),
    ("property_twice", VALID.replace("mus 10 mua", "mus 10 mus 11 mua"), [(6, 17, "property-repeated")],
     "the last value counts"),
    ("open_quote", 'seg_file "head.bin\n' + VALID, [(1, 1, "open-quote"), (1, 1, "segmentation-not-found")], "into the next file"),
    # Values that explain a refusal are shown so that different ones never
    # look equal.
    ("voxel_sizes_differ_in_the_tenth_digit", VALID.replace("dx 1", "dx 1 dy 1.0000000001"),
     [(4, 6, "voxel-size-unequal")], "dx 1, dy 1.0000000001, dz 1.0000000001 mm"),
    # A closing quote right before a word opens a string again: the warning
    # is at that quote, not past the end of the file.
    ("quote_reopened", VALID + 'seg_file "abc"nphotons 5\n',
     [(9, 1, "segmentation-not-found"), (9, 14, "open-quote"), (9, 15, "statement-repeated")], "put a blank after it"),
    ("source_rejected_next_block_read",
     VALID.replace("pos [1 2 0] dir [0 0 1]", "dir [0 0 1]").replace("rad 1", "rad 0"),
     [(7, 22, "probe-rejected"), (8, 30, "probe-rejected")],
     "give its position"),
    ("tissue_incomplete", VALID.replace("g 0.9 n 1.37", "n 1.37"), [(6, 33, "tissue-incomplete")],
     "`g` is not given"),
    ("count_out_of_range", VALID.replace("ngates 5", "ngates 1e10"), [(3, 40, "value-out-of-range"), (None, None, "validation-skipped")], None),
    ("validation_reports_every_error",
     VALID.replace("ngates 5", "ngates 0").replace("dx 1", "dx 1 dy 2").replace("mua 0.01", "mua -0.5"),
     [(3, 33, "time-gates"), (4, 6, "voxel-size-unequal"), (6, 17, "tissue-nonphysical")],
     "tissue type 1: Non-physical absorption coefficient"),
    ("probe_outside", VALID.replace("pos [5 5 0]", "pos [50 5 0]"), [(8, 12, "probe-outside")],
     "detector 0: Detector located outside of image volume: at [50 5 0] mm, the volume spans [0, 10) x [0, 10) x [0, 10) mm"),
    ("frequency_in_hz", VALID.replace("freq 100", "freq 1e8"), [(2, 1, "frequency-in-hz")],
     "100000000 Hz is written `100`"),
    ("frequency_large", VALID.replace("freq 100", "freq 20000"), [(2, 1, "large-frequency")],
     "abnormally large frequency requested (20000 MHz"),
    # Accepted, but surely not meant: a number held at the 32-bit limit, and
    # an index range past its axis or reversed.
    ("integer_saturated", VALID.replace("nphotons 1000", "nphotons 99999999999 seed -4294967297"),
     [(1, 1, "integer-saturated"), (1, 22, "integer-saturated")],
     "`99999999999` is beyond the 32-bit range and is read as 2147483647"),
    ("integer_at_the_limit_as_written", VALID.replace("nphotons 1000", "nphotons 2147483647"), [], None),
    ("image_range_past_the_axis", VALID.replace("dx 1", "dx 1 img_x 5 14"), [(4, 6, "image-range-beyond")],
     "the x range 5 to 14 ends past the last voxel 9 of `nxvox 10`"),
    ("image_range_reversed", VALID.replace("dx 1", "dx 1 img_z 5 -3"), [(4, 6, "image-range-beyond")],
     "the z range 5 to -3 is reversed"),
    # A keyword is named as it was written.
    ("integer_keyword_as_written", VALID.replace("dx 1", "dx 1 imgx 0 9.0"),
     [(4, 13, "float-for-integer"), (None, None, "validation-skipped")], "`imgx` takes an integer"),
    ("image_range_as_written", VALID.replace("dx 1", "dx 1 img_y 0 10"), [(4, 6, "image-range")],
     "the y range 0 to 10 with `nyvox 10`"),
    ("gate_width_in_ns", VALID.replace("gate_width 1e-10", "gate_width 0.1"), [(3, 15, "gate-width-unit")],
     None),
    ("gated_time_too_long", VALID.replace("ngates 5", "ngates 20000"), [(3, 33, "gated-time-unit")], None),
    ("voxel_in_micrometres", VALID.replace("dx 1", "dx 500").replace("[1 2 0]", "[100 200 0]")
     .replace("[5 5 0]", "[500 500 0]"), [(4, 1, "voxel-size-unit")], None),
    ("absorption_above_scattering", VALID.replace("mus 10 mua 0.01", "mus 0.01 mua 10"),
     [(6, 19, "absorption-above-scattering")], "swapped"),
    ("nothing_to_simulate", VALID.replace("nphotons 1000\n", "")
     .replace("tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n", "").replace("detector { pos [5 5 0] rad 1 }\n", ""),
     [(None, None, "no-tissue"), (None, None, "no-detector"), (None, None, "no-photons")], None),
    ("segmentation_missing", 'seg_file "nowhere.seg"\n' + VALID, [(1, 1, "segmentation-not-found")], None),
    ("crlf_lines", VALID.replace("\n", "\r\n").replace("freq 100", "freq 100MHz"),
     [(2, 6, "unit-after-number"), (None, None, "validation-skipped")], None),
]


# The kinds of mistakes users make, one case each: the file, the first
# run's diagnostics as (line, column, code), what the one at the cause says
# (in its message or hint), and the file fixed as that says, whose run finds
# nothing the first run did not list (None: no such file).
TISSUES = "".join(f"tissue {{ mus {m} mua {a} g {g} n {n} }}\n" for m, a, g, n in
                  (("-10", "0.01", "0.9", "1.37"), ("10", "-0.01", "0.9", "1.37"), ("10", "0.01", "1.5", "1.37"),
                   ("10", "0.01", "0.9", "0")))
FOUR_TISSUES = VALID.replace("tissue { mus 10 mua 0.01 g 0.9 n 1.37 }\n", TISSUES)
QUOTE_OPEN = VALID.replace("dx 1\n", 'seg_file "head.seg\n').replace("nxvox 10,", 'nxvox 10, ; "the" grid\n')
SHORT = VALID.replace("dx 1\n", "dx 1\nimg_x 5\n") + "set_flag mirror\n"
FOREIGN = "# photons\n" + VALID.replace("nphotons 1000", "nphotons 1000 // the source comes later") + 'include "b.cfg"\n'
AT_THE_VALUE = (VALID.replace("mua 0.01", "mua -0.01").replace("gate_width 1e-10", "gate_width 0")
                .replace("dx 1", "dx 1 dy 1 dz 2") + "nphotons 2000\ndetector { pos [5 5 0] rad 1 }\n")
KINDS = [
    # Validation runs after the statements' errors: the bad NAs and the
    # bad tissue values in one run; each NA read as degrees.
    ("validation_after_errors",
     FOUR_TISSUES.replace("dir [0 0 1]", "dir [0 0 1] na 30").replace("rad 1", "rad 1 na 45"),
     [(10, 40, "probe-rejected"), (11, 36, "probe-rejected"), (6, 10, "tissue-nonphysical"),
      (7, 17, "tissue-nonphysical"), (8, 26, "tissue-nonphysical"), (9, 32, "tissue-nonphysical")],
     "30 degrees is `na 0.5235987756`", FOUR_TISSUES),
    # A stray `}`: the second registration's refusal, said as that.
    ("stray_brace", VALID + "}\n", [(9, 1, "probe-rejected")], "closes the detector block a second time", VALID),
    # A misspelt block keyword: read as the block meant, whose position is
    # then checked; nothing is said of `pos` after the source block.
    ("misspelt_block_keyword", VALID.replace("detector { pos [5 5 0]", "detecter { pos [50 5 0]"),
     [(8, 1, "unknown-word"), (8, 12, "probe-outside")], "did you mean `detector`?",
     VALID.replace("pos [5 5 0]", "pos [50 5 0]")),
    # A quote left open: the error where the string ends names it, in the
    # place of its warning.
    ("open_quote", QUOTE_OPEN, [(5, 1, "unknown-word"), (4, 1, "segmentation-not-found"),
                                (None, None, "validation-skipped")],
     "a quote opened on line 4 is still open", QUOTE_OPEN.replace('"head.seg', '"head.seg"')),
    ("unit_as_a_word",
     VALID.replace("dx 1", "dx 0.1 cm").replace("freq 100", "freq 100 MHz").replace("start_time 0", "start_time 0 ns"),
     [(2, 10, "unit-after-number"), (3, 14, "unit-after-number"), (4, 8, "unit-after-number"),
      (None, None, "validation-skipped")], "`freq` is in MHz: write `100`", VALID),
    # A statement short of a value: said where the converter stops, with
    # the short statement as its second place.
    ("statement_short", SHORT, [(6, 1, "missing-value"), (11, 1, "missing-value"), (None, None, "validation-skipped")],
     "`img_x 5` is short: `img_x` takes two integers, the first and the last voxel", SHORT.replace("img_x 5", "img_x 5 9").replace("mirror\n", "mirror 1\n")),
    ("vector_in_parentheses", VALID.replace("pos [5 5 0]", "pos (5 5 0)"), [(8, 16, "vector-brackets")],
     "`pos` takes a vector: three numbers in `[ ]`, in mm; `(` does not begin one", VALID),
    ("block_keyword_misplaced", VALID.replace("tissue {", "tissue 1 {").replace("source { pos", "source { tissue pos"),
     [(6, 8, "block-number"), (7, 17, "nested-block")], "this block is type 1", VALID),
    ("other_languages", FOREIGN, [(1, 1, "foreign-comment"), (2, 15, "foreign-comment"), (10, 1, "no-include")],
     "write `;` in place of `#`", FOREIGN.replace("#", ";").replace("//", ";").replace('include "b.cfg"', "")),
    # A character of two bytes is one; a run of a byte one diagnostic; the
    # lone carriage returns one warning; `µs` is `mus`.
    ("characters", VALID.replace("mus 10", "\u00b5s 10").replace("dx 1", "dx 1 @@@@").replace("\n", "\r"),
     [(1, 14, "lone-carriage-return"), (1, 70, "stray-character"), (1, 113, "unknown-word")],
     "8 in this file", VALID.replace("\n", "\r")),
    ("one_letter_and_prefix", VALID.replace(" n 1.37", " nn 1.37") + "set_flag exact_exit 1\n",
     [(6, 32, "unknown-word"), (9, 10, "unknown-word")], "did you mean `n`?", VALID + "set_flag exact_exit_time 1\n"),
    # Validation at the value, and what a file says twice.
    ("validation_at_the_value", AT_THE_VALUE + "source { pos [1 2 0] dir [0 0 1] rad -1 na 30 }\n",
     [(9, 1, "statement-repeated"), (10, 1, "block-repeated"), (11, 41, "na-in-degrees"), (11, 47, "probe-rejected"),
      (3, 15, "time-gates"), (4, 11, "voxel-size-unequal"), (6, 17, "tissue-nonphysical")],
     "2000 here replaces 1000", AT_THE_VALUE),
    ("empty", "", [(None, None, "empty-file")], "the file is empty", None),
]


class KindsOfMistakes(unittest.TestCase):
    def test_one_diagnostic_at_the_cause_and_every_problem_in_the_first_run(self):
        for name, text, expected, says, fixed in KINDS:
            with self.subTest(name), Folder({"a.cfg": text}) as d:
                status, records, _ = json_lines(["a.cfg"], d)
                self.assertEqual([(r["line"], r["column"], r["code"]) for r in records], expected)
                self.assertIn(says, records[0]["message"] + " " + records[0]["hint"])
                if fixed is None:
                    continue
                with open(os.path.join(d, "a.cfg"), "w") as f:
                    f.write(fixed)
                _, second, _ = json_lines(["a.cfg"], d)
                first = {(r["line"], r["code"]) for r in records}
                self.assertLessEqual({(r["line"], r["code"]) for r in second}, first)

    def test_what_rests_on_errors_is_marked_and_follows_them(self):
        text = FOUR_TISSUES.replace("rad 1", "rad 1 na 45")
        with Folder({"a.cfg": text}) as d:
            _, records, _ = json_lines(["a.cfg"], d)
            self.assertEqual([r.get("rests_on_errors", False) for r in records], [False] + [True] * 4)
            self.assertEqual(records[1]["related"], [{"file": "a.cfg", "line": 6, "column": 40, "end_column": 41,
                                                      "message": "the `}` of the tissue block, type 1"}])
            _, out, _ = run(["a.cfg"], cwd=d)
            self.assertIn("    see: a.cfg:6:40: the `}` of the tissue block, type 1\n"
                          "    note: found in what was read around the errors above", out)

    def test_a_quote_left_open_is_named_in_the_next_file(self):
        files = {"a.cfg": VALID + 'seg_file "head.seg\n', "b.cfg": 'seed 1 ; a "quoted" word\n' + VALID}
        with Folder(files) as d:
            _, records, _ = json_lines(["a.cfg", "b.cfg"], d)
            errors = [r for r in records if r["severity"] == "error"]
            self.assertEqual([(r["file"], r["line"], r["code"]) for r in errors], [("b.cfg", 1, "unknown-word")])
            self.assertIn("a quote opened in a.cfg on line 9 is still open", errors[0]["message"])
            self.assertEqual(errors[0]["related"][0]["file"], "a.cfg")
            self.assertEqual((errors[0]["related"][0]["line"], errors[0]["related"][0]["column"]), (9, 10))


class Diagnostics(unittest.TestCase):
    def test_cases(self):
        for name, text, expected, says in CASES:
            with self.subTest(name), Folder({"a.cfg": text}) as d:
                status, records, err = json_lines(["a.cfg"], d)
                got = [(r["line"], r["column"], r["code"]) for r in records]
                self.assertEqual(got, expected)
                errors = any(r["severity"] == "error" for r in records)
                self.assertEqual(status, 1 if errors else 0)
                if says:
                    self.assertTrue(any(says in r["message"] or says in r["hint"] for r in records),
                                    f"no message says {says!r}: {records}")

    def test_segmentation_beside_the_file_gets_no_note(self):
        with Folder({"a.cfg": 'seg_file "head.seg"\n' + VALID, "head.seg": ""}) as d:
            os.mkdir(os.path.join(d, "elsewhere"))
            status, records, _ = json_lines([os.path.join("..", "a.cfg")], os.path.join(d, "elsewhere"))
            self.assertEqual((status, records), (0, []))

    def test_quote_left_open_carries_into_the_next_file(self):
        files = {"a.cfg": VALID + 'seg_file "head.bin\n', "b.cfg": 'seed 1 ; a "quoted" word\n' + VALID}
        with Folder(files) as d:
            _, records, _ = json_lines(["a.cfg", "b.cfg"], d)
            by_file = [(r["file"], r["line"], r["code"]) for r in records]
            self.assertIn(("a.cfg", 9, "open-quote"), by_file)
            self.assertIn(("b.cfg", 1, "unknown-word"), by_file)
            self.assertEqual(json_lines(["b.cfg"], d)[:2], (0, []))

    def test_lines_count_from_one_in_every_file(self):
        with Folder({"a.cfg": VALID, "b.cfg": VALID.replace("seed", "x").replace("dx 1", "dx 1cm")}) as d:
            _, records, _ = json_lines(["a.cfg", "b.cfg"], d)
            self.assertEqual([(r["file"], r["line"]) for r in records if r["line"]], [("b.cfg", 4)])

    def test_output_is_bounded_and_counted_by_code(self):
        # Errors and the other diagnostics are bounded apart: the warnings
        # before it never crowd out the error the converter stops on.
        text = "@ " * 1200 + "\nnphotons 1e6\n" + "nphotons x\n" * 1500
        with Folder({"a.cfg": text}) as d:
            status, records, _ = json_lines(["a.cfg"], d)
            self.assertEqual(status, 1)
            errors = [r for r in records if r["severity"] == "error"]
            self.assertEqual((errors[0]["line"], errors[0]["code"]), (2, "float-for-integer"))
            self.assertEqual((len(errors), len(records)), (1000, 2001))
            last = records[-1]
            self.assertEqual(last["code"], "diagnostics-left-out")
            # Validation's findings on the defaults (no gates, no source, no
            # tissue, no detector), which rest on the errors, come after
            # them and are left out too.
            self.assertEqual(last["left_out"], {"syntax-error": 501, "stray-character": 200, "time-gates": 1,
                                                "no-source": 1, "no-tissue": 1, "no-detector": 1,
                                                "validation-skipped": 1})


class FileOfMistakes(unittest.TestCase):
    def test_json_bytes_of_what_needs_escaping(self):
        # Invalid bytes become U+FFFD, control characters \u escapes, in the
        # file's name and in the text found alike; quotes and backslashes of
        # plain text get a backslash.
        name = b"n\xff\x01.cfg"
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d.encode(), name), "wb") as f:
                f.write(VALID.encode() + b'nphotons "a\xff\x1f\xc3\xa9\xe2\x82\\q"\n')
            with open(os.path.join(d, "q.cfg"), "wb") as f:
                f.write(VALID.encode() + b'nphotons "a\\b\\"c"\n')
            p = subprocess.run([LUMENCHECK, "--format=json", name, b"q.cfg"], cwd=d, capture_output=True)
        skipped = (b',"line":null,"column":null,"end_column":null,"severity":"note","code":"validation-skipped",'
                   b'"message":"the value of `nphotons` was not validated, as its statement has errors",'
                   b'"hint":"fix the errors above and check again"}')
        shown_name = '{"file":"n\ufffd\\u0001.cfg"'.encode()
        self.assertEqual(p.stdout.splitlines(), [
            shown_name + b',"line":9,"column":11,"end_column":20,"severity":"error","code":"syntax-error",'
            + '"message":"expected an integer, found `a\ufffd\\u001f\u00e9\ufffd\\\\q`",'
            '"hint":"`nphotons` takes an integer, such as `nphotons 1000`"}'.encode(),
            shown_name + skipped,
            b'{"file":"q.cfg","line":9,"column":11,"end_column":17,"severity":"error","code":"syntax-error",'
            b'"message":"expected an integer, found `a\\\\b\\\\\\\"c`",'
            b'"hint":"`nphotons` takes an integer, such as `nphotons 1000`"}',
            b'{"file":"q.cfg"' + skipped])

    def test_text_form(self):
        status, out, _ = run(["mistakes.cfg"], cwd=FILES)
        with open(os.path.join(FILES, "mistakes.expected")) as f:
            self.assertEqual(out, f.read())
        self.assertEqual(status, 1)
        # The README's tour shows this run.
        with open(os.path.join(FILES, "..", "..", "..", "README.md")) as f:
            self.assertIn("".join("    " + line + "\n" for line in out.splitlines()), f.read())

    def test_fixing_what_was_reported_leaves_notes_only(self):
        status, records, _ = json_lines(["mistakes_fixed.cfg"], FILES)
        self.assertEqual(status, 0)
        self.assertEqual([r["severity"] for r in records], ["note"])

    def test_examples_get_no_error_and_no_warning(self):
        examples = os.path.join(FILES, "..", "..", "..", "examples")
        names = sorted(n for n in os.listdir(examples) if n.endswith(".cfg"))
        status, records, _ = json_lines(names, examples)
        self.assertEqual(status, 0)
        self.assertEqual({r["severity"] for r in records} - {"note"}, set())


class Terminal(unittest.TestCase):
    def run_on_terminal(self, env, text="freq 100MHz\n"):
        """Runs lumencheck with standard output on a pseudo-terminal."""
        import pty
        with Folder({"a.cfg": text}) as d:
            pid, fd = pty.fork()
            if pid == 0:
                try:
                    os.chdir(d)
                    os.execve(LUMENCHECK, [LUMENCHECK, "a.cfg"], env)
                finally:
                    os._exit(127)
            out = b""
            while True:
                try:
                    chunk = os.read(fd, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                out += chunk
            os.waitpid(pid, 0)
            return out.decode().replace("\r\n", "\n")

    def test_source_line_and_caret_in_colour(self):
        env = dict({k: v for k, v in os.environ.items() if k != "NO_COLOR"}, TERM="xterm")
        out = self.run_on_terminal(env)
        self.assertIn("\033[", out)
        self.assertIn("     1 | freq 100MHz\n       | \033[1;32m     ^~~~~~", out)

    def test_no_colour_when_no_color_is_set_or_the_terminal_is_dumb(self):
        bare = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "TERM")}
        for env, coloured in ((dict(bare, NO_COLOR="1"), False), (dict(bare, TERM="dumb"), False),
                              (dict(bare, NO_COLOR="", TERM="xterm"), True)):
            with self.subTest(env={k: env.get(k) for k in ("NO_COLOR", "TERM")}):
                out = self.run_on_terminal(env)
                self.assertEqual("\033[" in out, coloured)
                if not coloured:
                    self.assertIn("     1 | freq 100MHz\n       |      ^~~~~~\n", out)

    def test_a_long_line_is_shown_around_the_column(self):
        out = self.run_on_terminal(dict(os.environ, NO_COLOR="1"), "seed 1 " * 100 + "freq 100MHz " + "seed 1 " * 100)
        shown, caret = out.splitlines()[1:3]
        self.assertLess(len(shown), 200)
        self.assertTrue(shown.startswith("     1 | ...") and shown.endswith("..."))
        self.assertEqual(caret.index("^"), shown.index("100MHz"))

    def test_control_characters_of_the_file_never_reach_the_terminal(self):
        out = self.run_on_terminal(dict(os.environ, NO_COLOR="1"), 'seg_file "a\x1b]0;title\x07b"\n' + VALID)
        self.assertNotIn("\x1b", out)
        self.assertIn('"a?]0;title?b"', out)

    def test_no_source_lines_into_a_pipe(self):
        with Folder({"a.cfg": "freq 100MHz\n"}) as d:
            _, out, _ = run(["a.cfg"], cwd=d)
            self.assertNotIn("|", out)
            self.assertNotIn("\033[", out)


class CommandLine(unittest.TestCase):
    def test_options_and_statuses(self):
        warning_only = VALID.replace("dx 1", "dx 1 @")
        files = {"a.cfg": warning_only, "bad.cfg": "nphotons x\n" + VALID}
        cases = [
            # args, status, codes on standard output, text on standard error
            (["a.cfg"], 0, ["stray-character"], ""),
            (["-W", "error", "a.cfg"], 1, ["stray-character"], ""),
            (["-Werror", "a.cfg"], 1, ["stray-character"], ""),
            (["--ignore", "stray-character", "a.cfg"], 0, [], ""),
            (["--ignore=validation-skipped", "bad.cfg"], 1, ["syntax-error"], ""),
            # An error is never ignored: the file that does not convert
            # would pass.
            (["--ignore=validation-skipped,syntax-error", "bad.cfg"], 2, [], "'syntax-error' is an error and cannot be ignored"),
            (["--effective", "--ignore=syntax-error", "bad.cfg"], 2, [], "--list-codes gives each code's severity"),
            (["missing.cfg", "bad.cfg"], 2, ["unreadable-file", "syntax-error", "validation-skipped"], ""),
            # A read failure inside the scanner (the kernel refuses to read
            # this regular file) ends the run after what was found.
            (["/proc/self/mem", "bad.cfg"], 2, ["scanner-failure"], ""),
            ([], 2, [], "no configuration file"),
            (["--frobnicate", "a.cfg"], 2, [], "unknown option '--frobnicate'"),
            (["--format=xml", "a.cfg"], 2, [], "unknown format 'xml'"),
            (["--ignore", "no-such-code", "a.cfg"], 2, [], "unknown code 'no-such-code'"),
            (["-W", "all", "a.cfg"], 2, [], "'-W' takes one value: error"),
            (["--max-input=0", "a.cfg"], 2, [], "'--max-input' takes a size in bytes, such as 65536, 512K, 64M or 2G"),
            (["--max-input", "1T", "a.cfg"], 2, [], "'--max-input' takes a size in bytes"),
        ]
        with Folder(files) as d:
            for args, status, codes, err_text in cases:
                with self.subTest(args=args):
                    got_status, out, err = run(["--format=json"] + args, cwd=d)
                    self.assertEqual(got_status, status, err)
                    self.assertEqual([json.loads(l)["code"] for l in out.splitlines()], codes)
                    self.assertIn(err_text, err)
                    if status == 2 and not codes:
                        self.assertIn("usage: ", err)

    def test_a_pipe_is_read_once(self):
        text = VALID.replace("freq 100", "freq 100MHz").encode()
        p = subprocess.run([LUMENCHECK, "--format=json", "/dev/stdin"], input=text, capture_output=True)
        records = [json.loads(l) for l in p.stdout.decode().splitlines()]
        self.assertEqual([(r["line"], r["column"], r["code"]) for r in records],
                         [(2, 6, "unit-after-number"), (None, None, "validation-skipped")])
        self.assertIn("`freq` is in MHz", records[0]["hint"])

    def test_dash_is_standard_input(self):
        text = VALID.replace("freq 100", "freq 100MHz").encode()
        p = subprocess.run([LUMENCHECK, "--format=json", "-"], input=text, capture_output=True)
        records = [json.loads(l) for l in p.stdout.decode().splitlines()]
        self.assertEqual([(r["file"], r["line"], r["code"]) for r in records],
                         [("<stdin>", 2, "unit-after-number"), ("<stdin>", None, "validation-skipped")])
        p = subprocess.run([LUMENCHECK, "--fix", "-"], input=text, capture_output=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn(b"<stdin>: standard input cannot be fixed in place", p.stderr)

    def test_a_directory_is_its_cfg_files(self):
        # Sorted by name, regular files only, no hidden ones; the files of
        # the directories below it with -r.
        files = {"b.cfg": "seed x\n" + VALID, "a.cfg": "seed y\n" + VALID, "notes.txt": "seed z\n",
                 ".hidden.cfg": "seed w\n" + VALID}
        with Folder(files) as d:
            os.mkdir(os.path.join(d, "sub"))
            os.mkdir(os.path.join(d, "dir.cfg"))
            os.mkdir(os.path.join(d, "empty"))
            with open(os.path.join(d, "sub", "c.cfg"), "w") as f:
                f.write("seed v\n" + VALID)
            os.symlink(os.path.join(d, "sub"), os.path.join(d, "link"))
            for args, listed in ((["."], ["./a.cfg", "./b.cfg"]),
                                 (["-r", "."], ["./a.cfg", "./b.cfg", "./sub/c.cfg"]),
                                 (["sub", "a.cfg"], ["sub/c.cfg", "a.cfg"])):
                with self.subTest(args=args):
                    status, records, _ = json_lines(args, d)
                    self.assertEqual(status, 1)
                    self.assertEqual([r["file"] for r in records if r["code"] == "syntax-error"], listed)
            status, records, err = json_lines(["empty"], d)
            self.assertEqual((status, records), (0, []))
            self.assertIn("empty: no .cfg file in this directory", err)

    def test_a_file_larger_than_the_limit_is_refused_and_the_next_is_checked(self):
        limit = "holds more than 1024 bytes, the limit on a configuration file (--max-input changes it)"
        files = {"big.cfg": VALID + ";" + "x" * 2000 + "\n", "bad.cfg": "nphotons x\n" + VALID, "short.cfg": "nphotons x\n",
                 "exact.cfg": VALID + ";" + "x" * (1024 - len(VALID) - 2) + "\n"}
        with Folder(files) as d:
            # A regular file by its size, before it is read.
            status, records, _ = json_lines(["--max-input=1K", "big.cfg", "bad.cfg", "exact.cfg"], d)
            self.assertEqual(status, 2)
            self.assertEqual([(r["file"], r["line"], r["code"]) for r in records][:2],
                             [("big.cfg", None, "unreadable-file"), ("bad.cfg", 1, "syntax-error")])
            self.assertEqual(records[0]["message"], "cannot read the file: it " + limit)
            self.assertNotIn("exact.cfg", [r["file"] for r in records], "a file of exactly the limit is read")
            # A pipe or a device where its reading reaches the limit: there.
            p = subprocess.run([LUMENCHECK, "--max-input=100", "-", "short.cfg"], input=b"nphotons 5\n" * 50,
                               capture_output=True, cwd=d)
            self.assertEqual(p.returncode, 2)
            self.assertTrue(p.stdout.decode().startswith(
                "<stdin>:10:2: error: cannot read the file: it holds more than 100 bytes"), p.stdout)
            self.assertIn("short.cfg:1:10: error:", p.stdout.decode())
            status, records, _ = json_lines(["--max-input=64K", "/dev/zero", "short.cfg"], d)
            self.assertEqual(status, 2)
            self.assertEqual([(r["file"], r["line"], r["column"], r["code"]) for r in records][:3],
                             [("/dev/zero", 1, 1, "stray-character"), ("/dev/zero", 1, 65537, "unreadable-file"),
                              ("short.cfg", 1, 10, "syntax-error")])

    def test_memory_running_out_is_the_files_diagnostic_in_the_form_asked(self):
        # A word longer than what the address space leaves the scanner's buffer.
        files = {"word.cfg": "nphotons 5\nseed " + "w" * (48 << 20) + "\n"}
        limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (96 << 20, 96 << 20))
        with Folder(files) as d:
            p = subprocess.run([LUMENCHECK, "--format=json", "word.cfg"], capture_output=True, cwd=d, preexec_fn=limit)
            if b"AddressSanitizer" in p.stderr:
                self.skipTest("the sanitizers' own memory takes the address space")
            self.assertEqual(p.returncode, 2, p.stderr)
            last = json.loads(p.stdout.decode().splitlines()[-1])
            VALIDATOR.validate(last)
            self.assertEqual((last["file"], last["code"]), ("word.cfg", "scanner-failure"))
            self.assertIn("out of dynamic memory in ", last["message"])

    def test_effective_records_of_several_files_are_one_array(self):
        files = {"a.cfg": VALID, "b.cfg": "nphotons x\n" + VALID, "c.cfg": VALID.replace("1000", "2000")}
        with Folder(files) as d:
            status, out, err = run(["--effective", "a.cfg", "b.cfg", "c.cfg"], d)
            self.assertEqual(status, 1)
            documents = json.loads(out)
            self.assertEqual([doc["file"] for doc in documents], ["a.cfg", "c.cfg"])
            self.assertEqual(documents[1]["record"]["nphotons"]["value"], 2000)
            status, out, _ = run(["--effective", "b.cfg", "b.cfg"], d)
            self.assertEqual(out, "[]\n")

    def test_lost_standard_output_is_status_2(self):
        for args in (["mistakes.cfg"], ["mistakes_fixed.cfg"], ["--help"], ["--effective", "mistakes_fixed.cfg"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                p = subprocess.run([LUMENCHECK] + args, cwd=FILES, stdout=full, stderr=subprocess.PIPE)
                self.assertEqual(p.returncode, 2)
                self.assertIn(b"Can't write standard output: No space left on device", p.stderr)

    def test_help_and_codes(self):
        status, out, _ = run(["--help"])
        self.assertEqual(status, 0)
        self.assertIn("usage: ", out)
        status, out, _ = run(["--list-codes"])
        listed = [line.split()[0] for line in out.splitlines()]
        with open(SCHEMA) as f:
            self.assertEqual(listed, json.load(f)["properties"]["code"]["enum"])
        # The table of codes in docs/lumencheck.md: every code, in the same
        # order, with the severity the program gives it.
        with open(os.path.join(os.path.dirname(SCHEMA), "lumencheck.md")) as f:
            rows = re.findall(r"^\| `([a-z0-9-]+)` \| (error|warning|note) \|", f.read(), re.M)
        self.assertEqual(rows, [tuple(line.split()) for line in out.splitlines()])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
