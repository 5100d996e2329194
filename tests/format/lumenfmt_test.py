"""lumenfmt as a user runs it: in place, --check, standard input, a file with
an error left as it is, a file that cannot be read."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

LUMENFMT = sys.argv.pop(1)

UNFORMATTED = b"ngates 2, gate_width 1e-10\nsource{pos [0 0 0] dir [0 0 1]} ; s\n"
FORMATTED = b"ngates 2\ngate_width 1e-10\nsource { pos [0 0 0] dir [0 0 1] }  ; s\n"
WRONG = b"ngates 2 gate_width 1e-10\nnphotons 1e6\nsource{pos [0 0 0] dir [0 0 1]}\n"


def run(*args, input=b""):
    return subprocess.run([LUMENFMT, *args], input=input, capture_output=True)


class Lumenfmt(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def file(self, name, data, mode=0o644):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_formats_in_place_keeping_the_permissions(self):
        path = self.file("a.cfg", UNFORMATTED, 0o640)
        r = run(path)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        self.assertEqual(self.read(path), FORMATTED)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o640)
        self.assertEqual(os.listdir(self.dir.name), ["a.cfg"])

    def test_check_names_the_files_out_of_layout_and_changes_nothing(self):
        out = self.file("out.cfg", UNFORMATTED)
        good = self.file("good.cfg", FORMATTED)
        r = run("--check", out, good)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode(), out + ": not in the canonical layout\n")
        self.assertEqual(self.read(out), UNFORMATTED)
        self.assertEqual(run("--check", good).returncode, 0)

    def test_standard_input_to_standard_output(self):
        r = run(input=UNFORMATTED)
        self.assertEqual((r.returncode, r.stdout), (0, FORMATTED))
        r = run("-", input=UNFORMATTED)
        self.assertEqual((r.returncode, r.stdout), (0, FORMATTED))

    def test_a_file_with_an_error_is_left_as_it_is_with_the_reason(self):
        path = self.file("wrong.cfg", WRONG)
        r = run(path)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"wrong.cfg: left as it is: line 2, column 10: `nphotons` takes an integer", r.stderr)
        self.assertEqual(self.read(path), WRONG)
        # From standard input the text comes back unchanged.
        r = run(input=WRONG)
        self.assertEqual((r.returncode, r.stdout), (1, WRONG))

    def test_a_file_that_cannot_be_read(self):
        r = run(os.path.join(self.dir.name, "missing.cfg"), self.file("a.cfg", UNFORMATTED))
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"missing.cfg: cannot open the file: No such file or directory", r.stderr)
        # The files after it are still formatted.
        self.assertEqual(self.read(os.path.join(self.dir.name, "a.cfg")), FORMATTED)


if __name__ == "__main__":
    unittest.main()
