#!/usr/bin/env bash
# What the test command reports of each case (fixture.cpp), registered as the
# project registers them (CMakeLists.txt here):
#   run-case-registration-test.sh CHECKOUT FIXTURE NSRUN
# - a skipped case reads Skipped, a case past its bound Timeout, a failing
#   case after one that ended its process with status 0 Failed, the other
#   eleven Passed: 14 tests;
# - with root's whole message-queue room held for longer than the bound, a
#   case given room passes once it has it, and one past its bound after the
#   wait still reads Timeout.
set -euo pipefail
src=$1
fixture=$2
nsrun=$3
work=$(mktemp -d)
holder=
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The room ctest gave this test is the holder's below; the cases take their
# own (the inner ctest gives it), as under the test command.
unset BOARDEMU_QUEUE_ROOM_HELD "${!CTEST_RESOURCE_GROUP@}"
cmake -S "$src/tests/case-registration" -B "$work/build" -DBOARD_SOURCE="$src" -DFIXTURE="$fixture" >/dev/null

failed=0
# Expects each NAME=STATUS in ctest's output $1.
expect() {
  local out=$1 pair name status line
  shift
  for pair in "$@"; do
    name=${pair%=*}
    status=${pair#*=}
    line=$(grep -E "Test +#[0-9]+: $name " "$out" || true)
    if ! grep -q -- "$status" <<<"$line"; then
      echo "FAIL: $name should read $status; ctest said: ${line:-nothing of it}"
      failed=1
    fi
  done
}

ctest --test-dir "$work/build" -R '^CaseRegistration\.' -j 4 >"$work/cases.out" 2>&1 || true
cat "$work/cases.out"
passes=()
for n in 01 02 03 04 05 06 07 08 09 10; do passes+=("CaseRegistration.Passes$n=Passed"); done
expect "$work/cases.out" "${passes[@]}" CaseRegistration.EndsItsProcessWithStatusZero=Passed \
  CaseRegistration.SkipsItself=Skipped CaseRegistration.RunsPastItsBound=Timeout \
  CaseRegistration.FailsAfterTheEarlyEnd=Failed
ran=$(grep -cE 'Test +#[0-9]+: ' "$work/cases.out" || true)
[ "$ran" = 14 ] || {
  echo "FAIL: 14 tests should have run, one per case; ctest ran $ran"
  failed=1
}

# Every slot of root's room, held for 12 s, more than twice the bound.
"$nsrun" --queue-room 8 sh -c ': >"$1"; sleep 12' sh "$work/held" &
holder=$!
turns=0
until [ -e "$work/held" ]; do
  turns=$((turns + 1))
  [ $turns -lt 6000 ] || {
    echo "FAIL: the room was not had within 10 min"
    exit 1
  }
  sleep 0.1
done
ctest --test-dir "$work/build" -R '^QueueRoomBound\.' -j 2 \
  --resource-spec-file "$src/cmake/ctest-resources.json" -V >"$work/room.out" 2>&1 || true
cat "$work/room.out"
wait "$holder" || true
holder=
grep -q "waiting for message-queue room" "$work/room.out" || {
  echo "FAIL: the cases never waited for the room, so nothing was shown"
  failed=1
}
expect "$work/room.out" QueueRoomBound.PassesAfterAWaitLongerThanItsBound=Passed \
  QueueRoomBound.RunsPastItsBoundAfterTheWait=Timeout
exit $failed
