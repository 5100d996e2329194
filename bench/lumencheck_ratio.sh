#!/usr/bin/env bash
# lumencheck against lumenprep, as whole processes timed by farm-bench:
#   1. a valid configuration file of 40 MB: lumencheck's time over
#      lumenprep's, taken pair by pair (A B A B ...); the budget is 2;
#   2. files of 250,000 and 1,000,000 syntax errors: lumencheck's time (it
#      should grow in proportion) and its output, bounded at 1,000
#      diagnostics and a note with the count of the rest by code.
# Usage: bench/lumencheck_ratio.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$root/examples/head_model.cfg" "$work" <<'PY'
import sys
example, work = sys.argv[1], sys.argv[2]
base = open(example).read()
# The example, then its parameters again and again (the last value counts).
filler = ("freq 100\nstart_time 0\ngate_width 1e-10\nngates 40\n"
          "dx 1.5 dy 1.5 dz 1.5 ; voxel size in mm\nset_flag mirror 0\n")
open(f"{work}/valid.cfg", "w").write(base + filler * ((40_000_000 - len(base)) // len(filler)))
for n in (250_000, 1_000_000):
    open(f"{work}/errors_{n}.cfg", "w").write("nphotons x\n" * n)
PY
cd "$work"
echo "== valid file of $(stat -c %s valid.cfg) bytes: A = lumencheck, B = lumenprep"
farm-bench -n 7 --timeout 300 \
  --vs "sh -c 'exec $build/lumenprep -o /dev/null valid.cfg >/dev/null'" \
  -- sh -c "exec $build/lumencheck valid.cfg >/dev/null"

for n in 250000 1000000; do
  echo "== $n syntax errors"
  farm-bench -n 5 --timeout 300 -- sh -c "exec $build/lumencheck errors_$n.cfg >/dev/null"
  "$build/lumencheck" errors_$n.cfg > out.txt || true
  echo "output: $(wc -l < out.txt) lines; last: $(tail -n 1 out.txt)"
done
