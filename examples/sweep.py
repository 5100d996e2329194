#!/usr/bin/env python3
"""A parameter sweep in one process: 1,000 runs of the layered slab that
vary the absorption of the fat layer and the position of the first
detector, each checked and converted into a folder of input files.

    PYTHONPATH=build/python python3 examples/sweep.py [FOLDER]

FOLDER (default sweep/) receives run_0000.cfg and run_0000.inp to
run_0999.cfg and run_0999.inp, and index.tsv with the values of each run.
"""
import argparse
import copy
import os
import pathlib
import sys
import time

import lumenprep

HERE = pathlib.Path(__file__).resolve().parent
ABSORPTIONS = [0.001 + 0.0005 * k for k in range(40)]  # per mm, tissue type 2 (fat)
DETECTOR_X = [22.0 + 1.0 * k for k in range(25)]       # mm, detector 0 along y = 15


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="sweep", type=pathlib.Path)
    parser.add_argument("--example", default=HERE / "layered_slab.cfg", type=pathlib.Path)
    args = parser.parse_args()

    start = time.perf_counter()
    base = lumenprep.effective(args.example.read_bytes(), str(args.example))["record"]
    args.folder.mkdir(parents=True, exist_ok=True)
    warned = converted = 0
    index = ["run\tmua_fat\tdetector_x"]
    runs = [(mua, x) for mua in ABSORPTIONS for x in DETECTOR_X]
    for n, (mua, x) in enumerate(runs):
        record = copy.deepcopy(base)
        record["tissues"][1]["mua"] = mua
        record["detectors"][0]["pos"] = [x, 15.0, 0.0]
        text = lumenprep.to_config(record)
        name = f"run_{n:04}"
        problems = lumenprep.check(text, f"{name}.cfg", ignore=["segmentation-not-found"])
        if any(d.severity == "error" for d in problems):
            sys.exit(f"{name}: " + "\n".join(map(str, problems)))
        warned += bool(problems)
        (args.folder / f"{name}.cfg").write_text(text)
        (args.folder / f"{name}.inp").write_text(lumenprep.convert(text))
        converted += 1
        index.append(f"{name}\t{mua:g}\t{x:g}")
    (args.folder / "index.tsv").write_text("\n".join(index) + "\n")
    seconds = time.perf_counter() - start
    print(f"{len(runs)} configurations from {os.path.basename(args.example)}: {len(runs)} checked "
          f"({warned} with warnings), {converted} converted into {args.folder}/ in {seconds:.2f} s")


if __name__ == "__main__":
    main()
