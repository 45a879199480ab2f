#!/usr/bin/env bash
# A demo that boardemu-nsrun never started says so, and nothing of its
# board as if it had run:
#   tests/scripts/demo-not-run-test.sh SOURCE BUILD
# Runs scripts/boardlinkd-demo.sh on a build folder of its own whose
# boardemu-nsrun answers as the real one does when no message-queue room
# came in time (its line, status 125); boardemu is BUILD's. Every check that
# fails is named; the exit status is the count.
set -uo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/emu"
ln -s "$build/emu/boardemu" "$work/build/emu/boardemu"
printf '#!/bin/sh\necho "boardemu-nsrun: no room for 3 message queue slot(s) in /tmp/board-queue-room within 1200 s: other processes hold it" >&2\nexit 125\n' \
  >"$work/build/emu/boardemu-nsrun"
chmod +x "$work/build/emu/boardemu-nsrun"

status=0
"$source/scripts/boardlinkd-demo.sh" "$work/build" >"$work/out" 2>&1 || status=$?
[ "$status" = 125 ] || fail "the demo ended with status $status, not boardemu-nsrun's 125"
grep -qF "not run: boardemu-nsrun could not start it" "$work/out" || fail "the demo does not say it did not run"
! grep -qF "strict-mode violations" "$work/out" || fail "the demo tells its board's violations as if it had run"
[ "$failures" = 0 ] || cat "$work/out"
echo "demo not-run test: $failures failure(s)"
exit "$failures"
