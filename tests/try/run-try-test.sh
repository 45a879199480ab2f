#!/usr/bin/env bash
# `./dev.sh try` as a user starts and stops it, on this build:
#   tests/try/run-try-test.sh SOURCE BUILD
# Starts `dev.sh try guardservice`, then `dev.sh try panelapp` (no DISPLAY:
# under a virtual X server), then `dev.sh try pairingtool` (no DISPLAY; see
# try_pairingtool) in a process group of its own, waits for the
# lines that say where the board tree and the logs are and for the program
# to be up, then sends SIGINT to the group as Ctrl-C at a terminal does and
# checks that everything ended: guardservice by its own stop, no process of
# the run left, none working in the board tree, and panelapp's lock file in
# the tree, none in /tmp. Every check that fails is named; the exit status
# is the count.
set -uo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# Waits up to 120 s (a quiet machine needs a few) for a command to succeed.
wait_for() {
  local turns=0
  while [ $turns -lt 1200 ]; do
    "$@" 2>/dev/null && return 0
    turns=$((turns + 1))
    sleep 0.1
  done
  return 1
}
# "PID PPID STATE START" of every process (fields after the command's
# name, which may hold blanks: the state is the first, the parent the
# second, the start time the twentieth).
process_table() {
  local stat line pid fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    pid=${stat#/proc/}
    pid=${pid%/stat}
    read -r -a fields <<<"${line##*) }"
    echo "$pid ${fields[1]} ${fields[0]} ${fields[19]}"
  done
}
# "PID START" of a process and every process below it.
process_tree() {
  process_table | awk -v top="$1" '
    { parent[$1] = $2; start[$1] = $4 }
    END {
      for (p in parent) {
        for (q = p; q in parent && q != top; q = parent[q]) {}
        if (q == top) print p, start[p]
      }
    }'
}
# Those of a saved tree that still run (a pid alone may have been taken
# again: the start time must match too).
left_of() {
  process_table | awk 'NR == FNR { saved[$1] = $2; next } ($1 in saved) && saved[$1] == $4 && $3 != "Z" { print $1 }' "$1" -
}
# Processes working in the board tree (the daemons start there).
working_in() {
  local link cwd
  for link in /proc/[0-9]*/cwd; do
    cwd=$(readlink "$link" 2>/dev/null) || continue
    case $cwd in "$1" | "$1"/*) echo "${link%/cwd}" ;; esac
  done
}

# One try: PROGRAM, the file that shows it is up, the pattern in it.
try_program() {
  local program=$1 upfile=$2 pattern=$3
  local board=$build/try-$program out=$build/try-test-$program.out
  echo "== dev.sh try $program"
  # Job control: the try gets a process group of its own, and SIGINT is
  # not ignored in it (as it is in a script's background commands).
  set -m
  BOARD_TRY_BUILD=$build "$source/dev.sh" try "$program" >"$out" 2>&1 </dev/null &
  local leader=$!
  set +m
  wait_for grep -qF "board tree: $board (failover)" "$out" || fail "$program: no board tree line: $(head -c 400 "$out")"
  wait_for grep -qF "logs: $board/" "$out" || fail "$program: no logs line"
  wait_for grep -rqs --include="${upfile##*/}" "$pattern" "${upfile%/*}" ||
    fail "$program did not come up: $(tail -n 5 "$out")"
  local tree=$build/try-test-$program.pids
  process_tree "$leader" >"$tree"
  # The try's own, boardemu-nsrun's helpers, the daemons, panelapp.
  [ "$(wc -l <"$tree")" -ge 5 ] || fail "$program: only these processes seen: $(cat "$tree")"
  [ "$program" != panelapp ] || [ -f "$board/tmp/MyApplication.lock" ] ||
    fail "panelapp's lock file is not in the board tree"

  kill -INT -- "-$leader"
  local status=0
  wait "$leader" || status=$?
  # Everything the try started ends, not only its first process.
  wait_for test -z "$(left_of "$tree")" || fail "$program: left running after Ctrl-C: $(left_of "$tree" | xargs)"
  [ -z "$(working_in "$board")" ] || fail "$program: processes still working in the board tree: $(working_in "$board")"
  # guardservice was stopped, not cut off: its watchdog is off.
  grep -rqs --include='guardservice_Log_*.txt' 'Service stopped' "$board/usr/lib/Brivanta/apps/logs" ||
    fail "$program: guardservice's log does not end with its stop"
  echo "   ended with status $status; $(wc -l <"$tree") processes seen"
  local violations
  violations=$("$build/emu/boardemu" violations "$board" 2>&1 || true)
  [ -z "$violations" ] || fail "$program: strict-mode violations: $violations"
}

# `dev.sh try pairingtool` with no display: the devices and pairingtool under
# a virtual X server, stopped by Ctrl-C. pairingtool ends through its own
# end (it gives the devices back) with its display still there, the try
# with status 0, and the virtual X server, outside the try's process group,
# is stopped after it.
try_pairingtool() {
  local out=$build/try-pairingtool log=$build/try-test-pairingtool.out
  echo "== dev.sh try pairingtool"
  set -m
  BOARD_TRY_BUILD=$build "$source/dev.sh" try pairingtool >"$log" 2>&1 </dev/null &
  local leader=$!
  set +m
  wait_for grep -qF "no DISPLAY: pairingtool runs under a virtual X server" "$log" ||
    fail "pairingtool: no line for the virtual X server: $(head -c 400 "$log")"
  wait_for grep -qF "pairingtool's window is open" "$log" || fail "pairingtool did not start: $(tail -n 5 "$log")"
  # Up: pairingtool has started its log, each device's service its watch.
  wait_for grep -rqsF 'Config Tool Version' "$out/host-pc/home/op/.local/share" ||
    fail "pairingtool did not come up: $(tail -n 5 "$log")"
  local device
  for device in device-a device-b; do
    wait_for grep -rqs --include='guardservice_Log_*.txt' ' :: End$' "$out/$device/usr/lib/Brivanta/apps/logs" ||
      fail "$device's guardservice did not come up"
  done
  local tree=$build/try-test-pairingtool.pids
  process_tree "$leader" >"$tree"
  # The try's own virtual X server, out of the group Ctrl-C reaches.
  [ -n "$(pgrep -x -P "$leader" Xvfb)" ] || fail "pairingtool: no virtual X server of the try's own"
  [ -z "$(pgrep -x -g "$leader" Xvfb)" ] || fail "pairingtool: the virtual X server is in the try's process group"

  kill -INT -- "-$leader"
  local status=0
  wait "$leader" || status=$?
  [ "$status" = 0 ] || fail "pairingtool's try ended with status $status: $(tail -n 5 "$log")"
  grep -qF "pairingtool ended with status 0" "$log" || fail "pairingtool did not end with status 0: $(tail -n 5 "$log")"
  ! grep -qF "X11 connection broke" "$log" || fail "pairingtool lost its X server before its end"
  local data=$out/host-pc/home/op/.local/share
  grep -rqsF "Signal 15: the program ends" "$data" || fail "pairingtool's log shows no end on SIGTERM"
  grep -rqsF "Config Tool closed" "$data" || fail "pairingtool's log does not end with its own end"
  wait_for test -z "$(left_of "$tree")" || fail "pairingtool: left running after Ctrl-C: $(left_of "$tree" | xargs)"
  local board
  for board in host-pc device-a device-b; do
    [ -z "$(working_in "$out/$board")" ] || fail "pairingtool: processes still working in $board"
  done
  echo "   ended with status $status; $(wc -l <"$tree") processes seen"
}

unset DISPLAY
# A lock file outside the tree from before (not this run's) is left alone.
outside_lock=/tmp/MyApplication.lock
outside_before=$(stat -c %i.%Y "$outside_lock" 2>/dev/null || echo none)
try_program guardservice "$build/try-guardservice/usr/lib/Brivanta/apps/logs/guardservice_Log_*.txt" ' :: End$'
try_program panelapp "$build/try-panelapp/usr/lib/Brivanta/apps/logs/panelapp_Log_*.txt" 'init TeskApi Success'
[ "$(stat -c %i.%Y "$outside_lock" 2>/dev/null || echo none)" = "$outside_before" ] ||
  fail "panelapp wrote $outside_lock, outside the board tree"
try_pairingtool
echo "try test: $failures failure(s)"
exit "$failures"
