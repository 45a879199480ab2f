#!/usr/bin/env bash
# `./dev.sh try` as a user starts and stops it, on this build:
#   tests/try/run-try-test.sh SOURCE BUILD
# Starts `dev.sh try guardservice`, then `dev.sh try panelapp` three times:
# with no DISPLAY (under the try's own virtual X server), once stopped by
# Ctrl-C and once by closing its terminal (a pseudo-terminal of `script`,
# killed), and on an X server of this test's own that asks for a key, as a
# desktop session's display does; then `dev.sh try pairingtool` (no
# DISPLAY), stopped by Ctrl-C and by SIGTERM (see try_pairingtool); and
# `dev.sh try panelapp` and the panelapp demo stopped by Ctrl-C while they
# wait for message-queue room that another run holds. Each in a
# process group of its own: waits for the lines that say where the board
# tree and the logs are and for the program to be up, then stops it and
# checks that everything ended: guardservice by its own stop, no process of
# the run left (the virtual X server included, which lies outside the
# group), none working in the board tree, panelapp's lock file in the tree,
# none in /tmp, no xvfb-run (whose key folder a stop left behind); that no
# other user opens the virtual display, and that the operator's key is on
# no disk and read by panelapp alone. A try stopped by Ctrl-C ends with
# status 130, by SIGTERM with 143.
# Every check that fails is named; the exit status is the count.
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
# True when DISPLAY shows a window of panelapp (its class or its title).
window_on() {
  XAUTHORITY=$work/session.auth xwininfo -root -tree -display "$1" 2>/dev/null | grep -qiE '"panelapp"|TESK Korv'
}
# True when no process of a saved tree still runs (asked again at each
# turn of wait_for).
none_left() { [ -z "$(left_of "$1")" ]; }
# Processes working in the board tree (the daemons start there).
working_in() {
  local link cwd
  for link in /proc/[0-9]*/cwd; do
    cwd=$(readlink "$link" 2>/dev/null) || continue
    case $cwd in "$1" | "$1"/*) echo "${link%/cwd}" ;; esac
  done
}

# The pids of a saved tree's processes of a NAME.
named_in() {
  local pid _
  while read -r pid _; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != "$2" ] || echo "$pid"
  done <"$1"
}
# Files below FOLDER that hold the display key COOKIE (hexadecimal).
holding_key() {
  LC_ALL=C grep -rlaP "$(echo "$2" | sed 's/../\\x&/g')" "$1" 2>/dev/null
}

# One try: PROGRAM, the file that shows it is up, the pattern in it, and
# how it is stopped: ctrl-c (SIGINT to its process group, the default) or
# hangup (its terminal closed). panelapp's window goes to $DISPLAY as the
# try decides; "display COOKIE" says it is a display of this test's own
# with that key.
try_program() {
  local program=$1 upfile=$2 pattern=$3 stop=${4:-ctrl-c} display=${5:-} cookie=${6:-}
  local board=$build/try-$program out=$build/try-test-$program-$stop.out
  echo "== dev.sh try $program${DISPLAY:+ on DISPLAY=$DISPLAY}, stopped by $stop"
  local leader
  if [ "$stop" = hangup ]; then
    # A terminal of its own: the try leads the session of a pseudo-terminal,
    # closed when `script` is killed.
    SHELL=/bin/bash script -qfec "$(printf '%q ' env BOARD_TRY_BUILD="$build" "$source/dev.sh" try "$program")" \
      /dev/null >"$out" 2>&1 </dev/null &
    leader=$!
  else
    # Job control: the try gets a process group of its own, and SIGINT is
    # not ignored in it (as it is in a script's background commands).
    set -m
    BOARD_TRY_BUILD=$build "$source/dev.sh" try "$program" >"$out" 2>&1 </dev/null &
    leader=$!
    set +m
  fi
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
  local x_server=
  if [ "$program" = panelapp ] && [ "$display" = display ]; then
    grep -qF "panelapp's window opens on $DISPLAY" "$out" || fail "panelapp: not on $DISPLAY: $(head -c 600 "$out")"
    wait_for window_on "$DISPLAY" ||
      fail "panelapp's window is not on $DISPLAY: $(XAUTHORITY=$work/session.auth xwininfo -root -tree -display "$DISPLAY" 2>&1 | head -c 600)"
    # The operator's key: on no disk, only in the board's namespaces, where
    # panelapp's user alone reads it.
    [ ! -e "$board/.emu/xauthority" ] || fail "the display's key is left in $board/.emu/xauthority"
    local held
    held=$(holding_key "$board" "$cookie")
    [ -z "$held" ] || fail "the display's key lies on disk while panelapp runs: $held"
    local app key
    app=$(named_in "$tree" panelapp | head -n 1)
    key=$(tr '\0' '\n' <"/proc/$app/environ" 2>/dev/null | sed -n 's/^XAUTHORITY=//p')
    [ "$key" = /dev/shm/display-key ] || fail "panelapp's XAUTHORITY is '$key'"
    [ ! -e "$key" ] || fail "the display's key $key is seen outside the board's namespaces"
    [ "$(stat -c '%u %g %a' "/proc/$app/root$key" 2>/dev/null)" = "0 65533 440" ] ||
      fail "panelapp's key file: $(stat -c '%U %G %a' "/proc/$app/root$key" 2>&1)"
    # Another process of panelapp's user (uid 65534, which daemons share)
    # does not read it through panelapp's root, nor another user.
    local who
    # Nor may it trace panelapp and read the key from its memory: what
    # lets a process read panelapp's environ lets it do that too.
    for who in 65534 4321; do
      ! setpriv --reuid=$who --regid=$who --clear-groups cat "/proc/$app/root$key" >/dev/null 2>&1 ||
        fail "uid $who reads the display's key through /proc/$app/root$key"
      ! setpriv --reuid=$who --regid=$who --clear-groups cat "/proc/$app/environ" >/dev/null 2>&1 ||
        fail "uid $who may trace panelapp (it reads /proc/$app/environ) and so read the key from its memory"
    done
  elif [ "$program" = panelapp ]; then
    grep -qF "no DISPLAY: panelapp runs under a virtual X server" "$out" ||
      fail "panelapp: no line for the virtual X server: $(head -c 400 "$out")"
    # The try's own X server, in a session of its own: neither Ctrl-C nor
    # the terminal's hangup reaches it, the try stops it last.
    # No xvfb-run, whose key folder a stop left behind.
    [ -z "$(named_in "$tree" xvfb-run)" ] || fail "panelapp: runs under xvfb-run"
    x_server=$(named_in "$tree" Xvfb)
    if [ -z "$x_server" ]; then
      fail "panelapp: no virtual X server of the try's own"
    else
      [ "$(ps -o sid= -p "$x_server" | tr -d ' ')" = "$x_server" ] ||
        fail "panelapp: the virtual X server is not in a session of its own: $(ps -o pid,pgid,sid,args -p "$x_server")"
      # The try's alone: no other user opens it, nor another process of
      # panelapp's user (not in the key's group), even where the X server's
      # socket file is seen; root with the key does.
      local number who uid groups expected seen
      number=$(cat "/proc/$x_server/root/tmp/.X11-unix/.number")
      for who in "0 --keep-groups answers" "65534 --clear-groups refused" "4321 --clear-groups refused"; do
        read -r uid groups expected <<<"$who"
        nsenter -m -t "$x_server" setpriv --reuid="$uid" --regid="$uid" "$groups" \
          env XAUTHORITY=/tmp/.X11-unix/.key xdpyinfo -display ":$number" >/dev/null 2>&1 &&
          seen=answers || seen=refused
        [ "$seen" = "$expected" ] || fail "panelapp's virtual display, uid $uid: $seen"
      done
    fi
  fi

  if [ "$stop" = hangup ]; then
    kill -KILL "$leader"
  else
    kill -INT -- "-$leader"
  fi
  local status=0
  wait "$leader" || status=$?
  # A try stopped by Ctrl-C says so (a closed terminal's status is script's).
  [ "$stop" != ctrl-c ] || [ "$status" = 130 ] || fail "$program's try stopped by Ctrl-C ended with status $status"
  # Everything the try started ends, not only its first process.
  wait_for none_left "$tree" || fail "$program: left running after its stop: $(left_of "$tree" | xargs)"
  [ -z "$(working_in "$board")" ] || fail "$program: processes still working in the board tree: $(working_in "$board")"
  # guardservice was stopped, not cut off: its watchdog is off.
  grep -rqs --include='guardservice_Log_*.txt' 'Service stopped' "$board/usr/lib/Brivanta/apps/logs" ||
    fail "$program: guardservice's log does not end with its stop"
  if [ "$program" = panelapp ]; then
    # Ended by the signal with its display still there, not by losing it.
    ! grep -qF "X11 connection broke" "$board/.emu/panelapp.stderr" || fail "panelapp lost its X server before its end"
    [ -z "$cookie" ] || [ -z "$(holding_key "$board" "$cookie")" ] || fail "the display's key is left on disk"
  fi
  echo "   ended with status $status; $(wc -l <"$tree") processes seen"
  local violations
  violations=$("$build/emu/boardemu" violations "$board" 2>&1 || true)
  [ -z "$violations" ] || fail "$program: strict-mode violations: $violations"
}

# An X server of this test's own that asks for a key, and a session's key
# file for it as a desktop session files it (under this machine's name);
# its display in `number`, its key in `cookie`.
work=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_own_display() {
  : >"$work/server.auth"
  : >"$work/session.auth"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  xauth -q -f "$work/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
  Xvfb -displayfd 3 -auth "$work/server.auth" -screen 0 1366x728x24 -nolisten tcp 3>"$work/number" \
    </dev/null >/dev/null 2>&1 &
  server=$!
  wait_for grep -qx '[0-9][0-9]*' "$work/number" || return 1
  number=$(cat "$work/number")
  xauth -q -f "$work/session.auth" add "$(uname -n)/unix:$number" MIT-MAGIC-COOKIE-1 "$cookie"
}

# `dev.sh try pairingtool` with no display: the devices and pairingtool under
# a virtual X server, stopped by Ctrl-C (ctrl-c) or by SIGTERM to the try's
# first process (term). pairingtool ends through its own end (it gives the
# devices back) with its display still there, the try with status 130 or
# 143 (stopped by Ctrl-C or SIGTERM), each
# device's guardservice by its own stop, and the virtual X server, outside
# the try's process group, is stopped after them.
try_pairingtool() {
  local stop=$1 out=$build/try-pairingtool log=$build/try-test-pairingtool-$1.out
  echo "== dev.sh try pairingtool, stopped by $stop"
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

  if [ "$stop" = term ]; then
    kill -TERM "$leader"
  else
    kill -INT -- "-$leader"
  fi
  local status=0
  wait "$leader" || status=$?
  local expected=130
  [ "$stop" != term ] || expected=143
  [ "$status" = $expected ] || fail "pairingtool's try stopped by $stop ended with status $status: $(tail -n 5 "$log")"
  grep -qF "pairingtool ended with status 0" "$log" || fail "pairingtool did not end with status 0: $(tail -n 5 "$log")"
  ! grep -qF "X11 connection broke" "$log" || fail "pairingtool lost its X server before its end"
  local data=$out/host-pc/home/op/.local/share
  grep -rqsF "Signal 15: the program ends" "$data" || fail "pairingtool's log shows no end on SIGTERM"
  grep -rqsF "Config Tool closed" "$data" || fail "pairingtool's log does not end with its own end"
  wait_for none_left "$tree" || fail "pairingtool: left running after its stop: $(left_of "$tree" | xargs)"
  local board
  for board in host-pc device-a device-b; do
    [ -z "$(working_in "$out/$board")" ] || fail "pairingtool: processes still working in $board"
  done
  for board in device-a device-b; do
    grep -rqs --include='guardservice_Log_*.txt' 'Service stopped' "$out/$board/usr/lib/Brivanta/apps/logs" ||
      fail "pairingtool: $board's guardservice was not stopped"
  done
  echo "   ended with status $status; $(wc -l <"$tree") processes seen"
}

# Ctrl-C while COMMAND... waits for message-queue room (root's whole room
# held here): it ends at once, with status 130.
stop_while_waiting_for_room() {
  local name=$1 flag=$work/room-held out=$build/try-test-room.out
  shift
  echo "== $name, stopped by Ctrl-C while it waits for message-queue room"
  rm -f "$flag"
  "$build/emu/boardemu-nsrun" --queue-room 8 sh -c ': >"$1"; exec sleep 600' sh "$flag" </dev/null >/dev/null 2>&1 &
  local holder=$!
  wait_for test -e "$flag" || fail "$name: the room was not had to hold it"
  set -m
  "$@" >"$out" 2>&1 </dev/null &
  local leader=$!
  set +m
  wait_for grep -qF "waiting for message-queue room" "$out" || fail "$name: did not wait for the room: $(tail -n 5 "$out")"
  kill -INT -- "-$leader"
  local turns=0
  while kill -0 "$leader" 2>/dev/null && [ $turns -lt 50 ]; do
    sleep 0.1
    turns=$((turns + 1))
  done
  if kill -0 "$leader" 2>/dev/null; then
    fail "$name: still running 5 s after Ctrl-C while waiting for the room"
    kill -TERM -- "-$leader" 2>/dev/null
  fi
  local status=0
  wait "$leader" || status=$?
  [ "$status" = 130 ] || fail "$name stopped by Ctrl-C while waiting for the room: status $status: $(tail -n 3 "$out")"
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  echo "   ended with status $status after $((turns / 10)) s"
}

unset DISPLAY
stop_while_waiting_for_room "dev.sh try panelapp" env BOARD_TRY_BUILD="$build" "$source/dev.sh" try panelapp
stop_while_waiting_for_room "the panelapp demo" "$source/scripts/panelapp-demo.sh" "$build"
# A lock file outside the tree from before (not this run's) is left alone.
outside_lock=/tmp/MyApplication.lock
outside_before=$(stat -c %i.%Y "$outside_lock" 2>/dev/null || echo none)
try_program guardservice "$build/try-guardservice/usr/lib/Brivanta/apps/logs/guardservice_Log_*.txt" ' :: End$'
panelapp_up=("$build/try-panelapp/usr/lib/Brivanta/apps/logs/panelapp_Log_*.txt" 'init TeskApi Success')
try_program panelapp "${panelapp_up[@]}"
[ "$(stat -c %i.%Y "$outside_lock" 2>/dev/null || echo none)" = "$outside_before" ] ||
  fail "panelapp wrote $outside_lock, outside the board tree"
try_program panelapp "${panelapp_up[@]}" hangup
if start_own_display; then
  DISPLAY=:$number XAUTHORITY=$work/session.auth try_program panelapp "${panelapp_up[@]}" ctrl-c display "$cookie"
else
  fail "no X server of the test's own"
fi
try_pairingtool ctrl-c
try_pairingtool term
echo "try test: $failures failure(s)"
exit "$failures"
