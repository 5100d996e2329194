#!/usr/bin/env python3
"""lumencheck against lumenprep, as whole processes, in one run.

Each figure is taken pair by pair (A B A B ...), so that a drift of the
machine's speed during the run moves both sides of a ratio alike; the ratio
is that of the processor time (user + system) of each pair, and the median
of the pairs is printed with their spread. Peak memory is the largest
resident size of one process of the command, as /usr/bin/time gives it.

  1. a valid file of 40 MB: lumencheck over lumenprep (the budget: 1.3);
     the same file with one error at its end; the file through a pipe, for
     both programs; --effective (the budget: 1.5) and --format=json;
  2. a file of 400 MB in every form: peak memory (the budget: 16 MB);
  3. 100,000 small files: --effective over plain checking (the budget: 3),
     and the peak memory of both;
  4. files of 250,000 and 1,000,000 syntax errors: the time and the output,
     bounded at 1,000 diagnostics and a note counting the rest by code.

With a second build directory (BASE), every lumencheck form is timed
against that build's lumencheck too, and its peak memory printed beside.

Usage: bench/lumencheck_ratio.py [BUILD_DIR [BASE_BUILD_DIR]]
       (RUNS=n pairs, default 9; PIN=cpu the processor every run is kept
       to, default the last this process may use; the inputs go to a
       temporary folder)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
BASE = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
RUNS = int(os.environ.get("RUNS", "9"))
CHECK = os.path.join(BUILD, "lumencheck")
PREP = os.path.join(BUILD, "lumenprep")


def run(command, cwd, peak=False):
    """One run of a shell command line: (processor seconds, wall seconds, peak KiB).
    A pipe's processes count together: the shell waits for them all. The
    peak is taken by /usr/bin/time, a small process: a process started
    from this one would count this one's memory as its own (Linux keeps
    the largest resident size across exec)."""
    with open(os.devnull, "wb") as null, tempfile.NamedTemporaryFile("r") as kib:
        start = time.monotonic()
        argv = ["sh", "-c", command]
        if peak:
            argv = ["/usr/bin/time", "-f", "%M", "-o", kib.name] + argv
        p = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=null, stderr=null)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
        most = int(kib.read().split()[-1]) if peak else 0
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode not in (0, 1):
        print(f"exit status {p.returncode}: {command}", flush=True)
    return usage.ru_utime + usage.ru_stime, wall, most


def paired(a, b, cwd, runs=RUNS):
    """The median processor times of A and B and the median of their ratios, pair by pair."""
    run(a, cwd), run(b, cwd)  # warm-up: the file in the page cache
    pairs = [(run(a, cwd), run(b, cwd)) for _ in range(runs)]
    ratios = sorted(x[0] / y[0] for x, y in pairs)
    return (statistics.median(x[0] for x, _ in pairs), statistics.median(y[0] for _, y in pairs),
            statistics.median(ratios), ratios[0], ratios[-1], run(a, cwd, peak=True)[2])


def report(name, a, b, cwd, budget=None):
    ta, tb, ratio, low, high, peak = paired(a, b, cwd)
    within = "" if budget is None else ("  within %.1f" % budget if ratio <= budget else "  OVER %.1f" % budget)
    print(f"{name:<34} {ta:7.3f} s / {tb:7.3f} s = {ratio:5.2f}  [{low:.2f} .. {high:.2f}]"
          f"  peak {peak / 1024:6.1f} MB{within}", flush=True)


def make_inputs(work):
    base = open(os.path.join(ROOT, "examples", "head_model.cfg")).read()
    # The example, then its parameters again and again (the last value
    # counts), written a block at a time.
    filler = ("freq 100\nstart_time 0\ngate_width 1e-10\nngates 40\n"
              "dx 1.5 dy 1.5 dz 1.5 ; voxel size in mm\nset_flag mirror 0\n")
    block = filler * 10_000
    for name, size in (("valid.cfg", 40_000_000), ("valid_400.cfg", 400_000_000)):
        with open(os.path.join(work, name), "w") as f:
            f.write(base)
            count = (size - len(base)) // len(filler)
            for _ in range(count // 10_000):
                f.write(block)
            f.write(filler * (count % 10_000))
        shutil.copyfile(os.path.join(work, name), os.path.join(work, "error_at_end_" + name))
        with open(os.path.join(work, "error_at_end_" + name), "a") as f:
            f.write("nphotons x\n")
    for n in (250_000, 1_000_000):
        open(os.path.join(work, f"errors_{n}.cfg"), "w").write("nphotons x\n" * n)
    many = os.path.join(work, "many")
    os.mkdir(many)
    for i in range(100_000):
        with open(os.path.join(many, f"{i:05}.cfg"), "w") as f:
            f.write(base)
    # lumenprep takes a name that begins with '/' for an option: a pipe by a link.
    os.symlink("/dev/stdin", os.path.join(work, "stdin.cfg"))


def main():
    allowed = sorted(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {int(os.environ.get("PIN", allowed[-1]))})
    work = tempfile.mkdtemp()
    try:
        make_inputs(work)
        prep = "exec " + PREP + " -o /dev/null"
        check = "exec " + CHECK
        print(f"== valid file of {os.path.getsize(os.path.join(work, 'valid.cfg'))} bytes; "
              f"lumencheck / lumenprep, processor time, {RUNS} pairs")
        report("plain", f"{check} valid.cfg", f"{prep} valid.cfg", work, 1.3)
        report("one error at the end", f"{check} error_at_end_valid.cfg", f"{prep} error_at_end_valid.cfg", work, 1.3)
        report("through a pipe", f"cat valid.cfg | {check} /dev/stdin", f"cat valid.cfg | {prep} stdin.cfg", work, 1.3)
        report("--effective", f"{check} --effective valid.cfg", f"{prep} valid.cfg", work, 1.5)
        report("--format=json", f"{check} --format=json valid.cfg", f"{prep} valid.cfg", work, 1.3)

        forms = [("plain", "{} valid_400.cfg"), ("one error at the end", "{} error_at_end_valid_400.cfg"),
                 ("--format=json", "{} --format=json error_at_end_valid_400.cfg"),
                 ("--effective", "{} --effective valid_400.cfg"),
                 ("--effective --format=json", "{} --effective --format=json error_at_end_valid_400.cfg"),
                 ("through a pipe", "cat error_at_end_valid_400.cfg | {} /dev/stdin"),
                 ("--effective through a pipe", "cat valid_400.cfg | {} --effective /dev/stdin")]
        print("== a file of 400 MB: peak memory (budget 16 MB)")
        for name, command in forms:
            seconds, _, peak = run(command.format(check), work, peak=True)
            line = f"{name:<34} {seconds:7.2f} s  peak {peak / 1024:6.1f} MB"
            if BASE is not None:
                base_seconds, _, base_peak = run(command.format(f"exec {BASE}/lumencheck"), work, peak=True)
                line += f"   base: {base_seconds:7.2f} s  peak {base_peak / 1024:7.1f} MB"
            print(line + ("" if peak < 16 * 1024 else "  OVER 16 MB"), flush=True)

        print("== 100,000 files of %d bytes: --effective / plain checking"
              % os.path.getsize(os.path.join(work, "many", "00000.cfg")))
        report("--effective over plain", f"cd many && {check} --effective *.cfg", f"cd many && {check} *.cfg", work, 3.0)

        for n in (250_000, 1_000_000):
            seconds, _, peak = run(f"{check} errors_{n}.cfg", work, peak=True)
            out = subprocess.run([CHECK, f"errors_{n}.cfg"], cwd=work, capture_output=True, text=True).stdout
            lines = out.splitlines()
            print(f"== {n} syntax errors: {seconds:.3f} s, peak {peak / 1024:.1f} MB; output {len(lines)} lines; "
                  f"last: {lines[-1] if lines else ''}")

        if BASE is not None:
            print(f"== this build's lumencheck / the base's ({BASE})")
            base = f"exec {BASE}/lumencheck"
            for name, command in (("plain", "{} valid.cfg"), ("one error at the end", "{} error_at_end_valid.cfg"),
                                  ("through a pipe", "cat valid.cfg | {} /dev/stdin"),
                                  ("--effective", "{} --effective valid.cfg"),
                                  ("--format=json", "{} --format=json valid.cfg"),
                                  ("100,000 files", "cd many && {} *.cfg"),
                                  ("100,000 files --effective", "cd many && {} --effective *.cfg"),
                                  ("1,000,000 syntax errors", "{} errors_1000000.cfg")):
                report(name, command.format(check), command.format(base), work)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
