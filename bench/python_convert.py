#!/usr/bin/env python3
"""The Python module's convert() against lumenprep as scripts call it today.

    PYTHONPATH=build/python python3 bench/python_convert.py build/lumenprep

1. The typical example: convert() in this process, against one lumenprep
   process per file (subprocess.run with -o, the input file read back), as
   the time of one file each and their ratio (the goal: 50 or more).
2. A configuration of 40 MB (the head model, then its parameters again and
   again): convert() of the bytes in memory against lumenprep -o /dev/null
   on the same file, taken pair by pair (A B A B ...), as medians and their
   ratio (the goal: 1.2 or less).

Figures only; the machine's other load shows in them, so each is a median
of several rounds taken in turns.
"""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import lumenprep

ROOT = pathlib.Path(__file__).resolve().parent.parent
ROUNDS = 7


def per_call(f, calls):
    start = time.perf_counter()
    for _ in range(calls):
        f()
    return (time.perf_counter() - start) / calls


def typical(lumenprep_path, work):
    # lumenprep takes a name beginning with "/" for an option: relative
    # names, in the work folder.
    text = (ROOT / "examples" / "typical.cfg").read_text()
    (work / "typical.cfg").write_text(text)
    out = work / "typical.inp"

    def in_process():
        lumenprep.convert(text)

    def one_process():
        subprocess.run([lumenprep_path, "-o", out.name, "typical.cfg"], cwd=work, capture_output=True, check=True)
        out.read_text()

    one_process()
    assert lumenprep.convert(text) == out.read_text()
    inside, outside = [], []
    for _ in range(ROUNDS):
        inside.append(per_call(in_process, 5000))
        outside.append(per_call(one_process, 200))
    a, b = statistics.median(inside), statistics.median(outside)
    print(f"typical.cfg, one file: convert() {a * 1e6:.1f} us, one lumenprep process {b * 1e6:.0f} us: "
          f"{b / a:.0f} times faster in process (goal: 50)")


def large(lumenprep_path, work):
    base = (ROOT / "examples" / "head_model.cfg").read_text()
    filler = ("freq 100\nstart_time 0\ngate_width 1e-10\nngates 40\n"
              "dx 1.5 dy 1.5 dz 1.5 ; voxel size in mm\nset_flag mirror 0\n")
    text = base + filler * ((40_000_000 - len(base)) // len(filler))
    cfg = work / "large.cfg"
    cfg.write_text(text)
    data = text.encode()

    def one_process():
        subprocess.run([lumenprep_path, "-o", "/dev/null", cfg.name], cwd=work, stdout=subprocess.DEVNULL, check=True)

    assert lumenprep.convert(data)
    inside, as_str, outside = [], [], []
    for _ in range(ROUNDS):
        inside.append(per_call(lambda: lumenprep.convert(data), 1))
        outside.append(per_call(one_process, 1))
        as_str.append(per_call(lambda: lumenprep.convert(text), 1))
    a, s, b = statistics.median(inside), statistics.median(as_str), statistics.median(outside)
    print(f"{len(data) / 1e6:.0f} MB: convert() of bytes {a * 1e3:.0f} ms (of str {s * 1e3:.0f} ms), "
          f"lumenprep {b * 1e3:.0f} ms: {a / b:.2f} times lumenprep's time (goal: 1.2 or less)")


def main():
    lumenprep_path = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "lumenprep")
    with tempfile.TemporaryDirectory() as d:
        typical(lumenprep_path, pathlib.Path(d))
        large(lumenprep_path, pathlib.Path(d))


if __name__ == "__main__":
    main()
