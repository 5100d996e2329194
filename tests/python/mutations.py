#!/usr/bin/env python3
"""Mutated texts through check() and convert(): none may crash the
interpreter, raise anything but ConfigError, or leave memory unreachable.

    mutations.py COUNT [SEED]

Each text is a bundled example, a configuration file of the whole-program
cases or a generated file, with a few bytes inserted, removed, replaced or
repeated; every tenth one is given as str.  In a build with the sanitizers
(the ASan runtime preloaded, as CTest does there), LeakSanitizer then looks
for memory that nothing reaches while the interpreter still holds all it
uses, since an interpreter that ends frees its own memory only in part.
Prints one line of figures.
"""
import ctypes
import os
import random
import re
import sys
import tempfile
import time

import generated
import lumenprep
from programs import EXAMPLES, SOURCE

WARM_UP = 500


def corpus(rng):
    texts = [p.read_bytes() for p in EXAMPLES]
    texts += [p.read_bytes() for p in sorted((SOURCE / "tests" / "cases").glob("*/*/*.cfg"))]
    texts += [generated.generated_text(rng) for _ in range(200)]
    return texts


def unreachable():
    """What LeakSanitizer finds unreachable now: (allocations, its report),
    or None without it.  The interpreter itself keeps a few blocks that
    it reaches in ways the sanitizer does not follow; they are there before
    the texts are read too."""
    try:
        check = ctypes.CDLL(None).__lsan_do_recoverable_leak_check
    except AttributeError:
        return None
    saved = os.dup(2)
    with tempfile.TemporaryFile() as report:
        os.dup2(report.fileno(), 2)
        try:
            check()
        finally:
            os.dup2(saved, 2)
            os.close(saved)
        report.seek(0)
        text = report.read().decode("utf-8", "replace")
    m = re.search(r"SUMMARY: AddressSanitizer: \d+ byte\(s\) leaked in (\d+) allocation", text)
    return (int(m.group(1)) if m else 0), text


# Python keeps a function's locals where LeakSanitizer does not look, so
# what lives between the two looks for leaks is kept here, in a module's
# dict, which it reaches.
FIGURES = {}


def read_all(read, count):
    start = time.perf_counter()
    FIGURES["converted"] = sum(read(n) for n in range(count))
    FIGURES["seconds"] = time.perf_counter() - start


def main():
    FIGURES["count"] = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    seeds = corpus(rng)

    def read(n):
        data = generated.mutated(rng, rng.choice(seeds))
        text = data.decode("utf-8", "surrogateescape") if n % 10 == 0 else data
        lumenprep.check(text)
        try:
            lumenprep.convert(text)
            return 1
        except lumenprep.ConfigError:
            return 0

    # Every kind of answer once, so that what the interpreter makes once
    # and keeps (interned names, caches) is made before the first look.
    read_all(read, WARM_UP)
    FIGURES["before"] = unreachable()
    read_all(read, FIGURES["count"])
    after = unreachable()
    before, count, converted = FIGURES["before"], FIGURES["count"], FIGURES["converted"]
    if before is None:
        verdict, leaked = "no leak check (no LeakSanitizer)", False
    else:
        leaked = after[0] > before[0]
        verdict = f"{after[0] - before[0]} allocations left unreachable by them ({before[0]} before them)"
        if leaked:
            sys.stderr.write(after[1])
    print(f"{count} mutated texts through check and convert: {converted} converted, "
          f"{count - converted} rejected, in {FIGURES['seconds']:.1f} s; {verdict}")
    sys.stdout.flush()
    # Past the interpreter's end, where a sanitizer would count what it
    # leaves unfreed as leaks of this run.
    os._exit(1 if leaked else 0)


if __name__ == "__main__":
    main()
