#!/usr/bin/env bash
# Each fuzz target's rate on its own seeds, and how many of its inputs hold
# a valid record: the figures fuzz/README.md gives.
# Usage: fuzz/rates.sh BUILD_DIR [SECONDS]   (default 60; the targets of
# .ci/fuzz, built as it builds them, run at once, each on one core)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: rates.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
# The targets and their limits as the bounded run in CI has them.
eval "$(sed -n '/^targets=/p; /^declare -A extra=/,/)$/p' "$root/.ci/fuzz")"

work=$(mktemp -d)
# RATES_KEEP=DIR keeps the corpora the run grew there, for a profile.
trap 'if [[ -n ${RATES_KEEP:-} ]]; then rm -rf "$RATES_KEEP"; mv "$work/corpus" "$RATES_KEEP"; fi; rm -rf "$work"' EXIT
"$root/fuzz/make_corpus.sh" "$work/corpus" >/dev/null
mkdir -p "$work/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

pids=()
for t in "${targets[@]}"; do
  dict=$root/fuzz/lumenprep.dict
  [[ -f $root/fuzz/$t.dict ]] && dict=$root/fuzz/$t.dict
  LUMENPREP_FUZZ_VALID_SHARE=$work/$t.valid \
    "$build/fuzz/$t" -max_total_time="$seconds" -dict="$dict" -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t-" ${extra[$t]:-} "$work/corpus/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}" || { status=1; echo "$t: FINDING"; tail -n 20 "$work/$t.log"; }
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo '?')
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$work/$t.log" | tail -n 1 | grep -o '[0-9]*' || echo '?')
  valid=
  if [[ -f $work/$t.valid ]]; then
    read -r _ good _ all <"$work/$t.valid"
    valid=", valid $good of $all ($((100 * good / (all > 0 ? all : 1)))%)"
  fi
  echo "$t: $speed/s, $runs runs, cov $cov$valid"
done
exit $status
