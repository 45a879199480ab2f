#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build (BOARD_FUZZ, listed in
# <build>/fuzzers.txt) for a fixed number of runs, each inside
# boardemu-nsrun (the harnesses bind the programs' fixed ports and make an
# emulated board), on a copy of its seed corpus in a scratch folder.
#   scripts/fuzz.sh BUILD_DIR [RUNS]     (RUNS also from FUZZ_RUNS; 5000)
# Prints one line per program; on a finding, where its input was saved and
# the end of the program's output. Exit 1 when any program found something.
set -euo pipefail
build=$(cd "${1:?usage: scripts/fuzz.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-${FUZZ_RUNS:-5000}}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/board-fuzz.XXXXXX")
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$src/cmake/lsan-qt.supp}"

failed=0
while read -r program corpus; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  mkdir -p "$work/$name/corpus" "$work/$name/found"
  cp -r "$corpus"/. "$work/$name/corpus/"
  out=$work/$name/output.txt
  if "$build/emu/boardemu-nsrun" "$program" -runs="$runs" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/$name/found/" "$work/$name/corpus" >"$out" 2>&1; then
    done_line=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$out" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$out" | tail -n 1)
    echo "$name: ${done_line:-done}, $cov"
  else
    failed=1
    echo "$name: FOUND SOMETHING (inputs in $work/$name/found/)"
    tail -n 30 "$out"
  fi
done <"$build/fuzzers.txt"
echo "outputs and grown corpora: $work"
exit "$failed"
