"""lumencheck --fix: every fix applied in place, said, then what is left; a
second run finds nothing; a file not read whole is left as it is."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LUMENCHECK, FILES = sys.argv.pop(1), sys.argv.pop(1)

FIXED = """; A first configuration, written from memory.
nphotons 1000000
seed 17
seg_file "head.bin"
freq 100
start_time 0
gate_width 1e-10
ngates 5
dx 1
nxvox 10, nyvox 10, nzvox 10
tissue { mus 10 mua 0.01 g 0.9 n 1.37 }
source { pos [1 2 0] dir [0 0 0] }
detector { pos [5 5 0] rad 1 }
set_flag mirror 1
"""


def run(*args):
    return subprocess.run([LUMENCHECK, *args], capture_output=True, text=True)


class Fix(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.path = os.path.join(self.dir, "mistakes.cfg")
        shutil.copy(os.path.join(FILES, "mistakes.cfg"), self.path)

    def test_every_fix_in_place_then_what_is_left(self):
        r = run("--fix", self.path)
        p = self.path
        self.assertEqual(r.stdout.splitlines()[:6], [
            p + ":2:10: fixed: wrote `1000000` for `1e6` [float-for-integer]",
            p + ":5:6: fixed: wrote `100` for `100MHz` [unit-after-number]",
            p + ":7:12: fixed: wrote `1e-10` for `0.1ns` [unit-after-number]",
            p + ":9:4: fixed: wrote `1` for `0.1cm` [unit-after-number]",
            p + ":11:38: fixed: added ` }` [unclosed-block]",
            p + ":14:10: fixed: wrote `mirror` for `mirorr` [unknown-word]"])
        # What no hint can fix is still reported: the source's direction.
        self.assertIn("[probe-rejected]", r.stdout)
        self.assertEqual(r.returncode, 1)
        with open(p) as f:
            self.assertEqual(f.read(), FIXED)
        again = run("--fix", p)
        self.assertEqual(again.stdout.splitlines()[0], p + ": nothing to fix")
        with open(p) as f:
            self.assertEqual(f.read(), FIXED)

    def test_a_file_that_converts_once_fixed_ends_with_status_0(self):
        with open(self.path, "w") as f:
            f.write("ngates 1 gate_width 1e-10\nset_flag mirorr 1 set_flag mirorr 0\n"
                    "source { pos [0 0 0] dir [0 0 1] }\n")
        r = run("--fix", self.path)
        self.assertEqual(r.returncode, 0, r.stdout)
        with open(self.path) as f:
            self.assertIn("set_flag mirror 1 set_flag mirror 0", f.read())
        self.assertIn("nothing to fix", run("--fix", self.path).stdout)

    def test_a_file_that_cannot_be_read_is_left(self):
        # The kernel refuses to read this regular file.
        r = run("--fix", "/proc/self/mem")
        self.assertEqual(r.returncode, 2)
        self.assertIn("/proc/self/mem: cannot read the file: Input/output error; nothing changed", r.stderr)
        self.assertNotEqual(run("--fix", "--effective", self.path).returncode, 0)


if __name__ == "__main__":
    unittest.main()
