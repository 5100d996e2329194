#!/usr/bin/env bash
# Assembles the seed corpora of the fuzz targets from the example
# configurations and the inputs of the whole-program test cases.
# Usage: fuzz/make_corpus.sh OUTDIR   (makes OUTDIR/<target>/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:?usage: make_corpus.sh OUTDIR}
reserved='^(args|stdout|stderr|status|absent|stdout_to)$'

mkdir -p "$out/plain"
n=0
add() {
  n=$((n + 1))
  cp "$1" "$out/plain/$(printf '%05d' "$n")-$(basename "$1")"
}
shopt -s nullglob
for f in "$root"/examples/*.cfg; do add "$f"; done
# Every non-reserved file of a case folder is an input (out/ holds outputs).
while IFS= read -r -d '' f; do
  base=$(basename "$f")
  [[ $base =~ $reserved ]] && continue
  add "$f"
done < <(find "$root/tests/cases" -type f -not -path '*/out/*' -print0 2>/dev/null | sort -z)

# The conversion and the picture take the text as it is; the scanner targets read a
# header first (start state and buffer kind; read sizes and faults).
mkdir -p "$out/fuzz_convert" "$out/fuzz_picture" "$out/fuzz_scan_bytes" "$out/fuzz_scan_stream"
for f in "$out"/plain/*; do
  b=$(basename "$f")
  cp "$f" "$out/fuzz_convert/$b"
  cp "$f" "$out/fuzz_picture/$b"
  { printf '\x00'; cat "$f"; } > "$out/fuzz_scan_bytes/$b"
  { printf '\x03\x07\x05\x40\x00\x00'; cat "$f"; } > "$out/fuzz_scan_stream/$b"
done
rm -rf "$out/plain"
echo "corpus: $n inputs in $out"
