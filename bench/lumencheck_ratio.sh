#!/usr/bin/env bash
# lumencheck against lumenprep, in one run: the ratios of their times on a
# valid file of 40 MB (plain, one error at its end, through a pipe,
# --effective, JSON), the peak memory of every form on a file of 400 MB,
# --effective over plain checking on 100,000 small files, and files of many
# syntax errors. bench/lumencheck_ratio.py says how each is taken.
# Usage: bench/lumencheck_ratio.sh [BUILD_DIR [BASE_BUILD_DIR]]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec python3 "$root/bench/lumencheck_ratio.py" "${1:-$root/build}" ${2:+"$2"}
