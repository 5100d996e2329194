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
# lumencheck reads a mode byte (JSON or text form), then files separated by
# the line "@file": each input alone in both forms, and each after the one
# before it, so that the state one file leaves is met by the next.
mkdir -p "$out/fuzz_convert" "$out/fuzz_picture" "$out/fuzz_scan_bytes" "$out/fuzz_scan_stream" \
  "$out/fuzz_lumencheck" "$out/fuzz_format" "$out/fuzz_lumenls" "$out/fuzz_real_value"
previous=
for f in "$out"/plain/*; do
  b=$(basename "$f")
  { printf '\x01'; cat "$f"; } > "$out/fuzz_lumencheck/json-$b"
  { printf '\x02'; cat "$f"; } > "$out/fuzz_lumencheck/text-$b"
  if [[ -n $previous ]]; then
    { printf '\x01'; cat "$previous"; printf '\n@file\n'; cat "$f"; } > "$out/fuzz_lumencheck/pair-$b"
  fi
  previous=$f
  cp "$f" "$out/fuzz_convert/$b"
  cp "$f" "$out/fuzz_format/$b"
  # The language server: a whole session over the file, in large pieces and in small.
  { printf '\x81'; cat "$f"; } > "$out/fuzz_lumenls/session-$b"
  { printf '\x03'; cat "$f"; } > "$out/fuzz_lumenls/pieces-$b"
  cp "$f" "$out/fuzz_picture/$b"
  { printf '\x00'; cat "$f"; } > "$out/fuzz_scan_bytes/$b"
  { printf '\x00'; cat "$f"; } > "$out/fuzz_real_value/$b"
  { printf '\x03\x07\x05\x40\x00\x00'; cat "$f"; } > "$out/fuzz_scan_stream/$b"
done
# And streams as they come, framed by hand: a life cycle with a document.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
  printf '\x00'
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.cfg","version":1,"text":"nphotons 1e6\ntissue { mus 1\n"}}}'
  frame '{"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.cfg"},"position":{"line":1,"character":9}}}'
  frame '{"jsonrpc":"2.0","id":3,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} > "$out/fuzz_lumenls/raw-life-cycle"
rm -rf "$out/plain"
echo "corpus: $n inputs in $out"
