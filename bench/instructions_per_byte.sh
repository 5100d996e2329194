#!/usr/bin/env bash
# Instructions the scanner executes per input byte, by shape, counted by
# callgrind inside yylex only (refills, reads and conversions included).
# Usage: bench/instructions_per_byte.sh BUILD_DIR [MB]
set -euo pipefail
build=${1:?usage: instructions_per_byte.sh BUILD_DIR [MB]}
mb=${2:-4}
tool=$build/bench/shape_scan
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-10s %10s %14s %8s\n' shape bytes instructions per_byte
for shape in realistic comment quoted in_quote; do
  bytes=$("$tool" "$shape" "$mb" | cut -d' ' -f1)
  valgrind --tool=callgrind --toggle-collect=yylex --callgrind-out-file="$out/$shape" \
    "$tool" "$shape" "$mb" >/dev/null 2>"$out/$shape.log"
  ir=$(grep -o 'Collected : [0-9]*' "$out/$shape.log" | grep -o '[0-9]*$')
  awk -v s="$shape" -v b="$bytes" -v i="$ir" 'BEGIN { printf "%-10s %10d %14d %8.2f\n", s, b, i, i / b }'
done
