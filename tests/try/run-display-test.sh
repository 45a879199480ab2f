#!/usr/bin/env bash
# Where `./dev.sh try` shows a window (scripts/lib/x-display.sh), against X
# servers of this test's own:
#   tests/try/run-display-test.sh SOURCE BUILD
# A display with access control whose key is filed under this machine's
# host name, as a desktop session files it, opens from namespaces under
# another host name with the key the try passes (and not with the
# session's file as it is); a display without a key for it, one over TCP,
# one that is not there and any display when xdpyinfo is missing fall back
# to the virtual X server, each with its reason (and no key left); the
# virtual X server lies outside this process group and
# session (Ctrl-C at the terminal does not reach it) and stops when asked.
# Every check that fails is named; the exit status is the count.
set -uo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
source "$source/scripts/lib/x-display.sh"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null
  stop_virtual_x
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own that asks for a key.
: >"$work/server.auth"
: >"$work/session.auth"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$work/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -auth "$work/server.auth" -screen 0 640x480x24 -nolisten tcp 3>"$work/number" \
  </dev/null >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do
  grep -qx '[0-9][0-9]*' "$work/number" 2>/dev/null && break
  sleep 0.1
done
number=$(cat "$work/number")
[ -n "$number" ] || { fail "no X server of the test's own"; exit "$failures"; }
# The session's key, under this machine's host name.
xauth -q -f "$work/session.auth" add "$(uname -n)/unix:$number" MIT-MAGIC-COOKIE-1 "$cookie"

# What display_for_board says, and whether it said it.
ask() {
  local said status=0
  said=$(DISPLAY=$1 XAUTHORITY=$2 display_for_board "$build" "$work/key" panelapp) || status=$?
  echo "$status:$said"
}

outcome=$(ask ":$number" "$work/session.auth")
[ "${outcome%%:*}" = 0 ] || fail ":$number with the session's key: not used (${outcome#*:})"
grep -q '^ffff' <(xauth -f "$work/key" nlist 2>/dev/null) || fail "the key passed is not filed for any host: $(xauth -f "$work/key" nlist)"
[ "$(stat -c %a "$work/key")" = 600 ] || fail "the key file is mode $(stat -c %a "$work/key"), not its owner's alone"
# The test shows something: the session's file alone does not open it from
# under another host name, and opens it here.
if XAUTHORITY=$work/session.auth "$build/emu/boardemu-nsrun" --uts --hostname board-display-check \
  xdpyinfo -display ":$number" >/dev/null 2>&1; then
  fail "the session's own key opens the display under another host name: the case shows nothing"
fi
XAUTHORITY=$work/session.auth xdpyinfo -display ":$number" >/dev/null 2>&1 ||
  fail "the session's key does not open the display on this host: the case shows nothing"

: >"$work/empty.auth"
outcome=$(ask ":$number" "$work/empty.auth")
[ "${outcome%%:*}" = 1 ] && [[ ${outcome#*:} == "panelapp cannot open DISPLAY=:$number from the board's namespaces"* ]] ||
  fail ":$number without a key: $outcome"

# Without an X client to ask (x11-utils missing, as a try on a build folder
# never installs it), no display counts as opening: a display of this
# machine that refuses the key (its socket is there) and one that takes it.
mkdir "$work/no-xdpyinfo"
for tool in xauth sed mkdir rm touch dirname timeout; do
  ln -s "$(command -v "$tool")" "$work/no-xdpyinfo/$tool"
done
for auth in empty session; do
  outcome=$(PATH=$work/no-xdpyinfo ask ":$number" "$work/$auth.auth")
  [ "${outcome%%:*}" = 1 ] &&
    [[ ${outcome#*:} == "panelapp cannot tell whether DISPLAY=:$number opens from the board's namespaces"* ]] ||
    fail ":$number with the $auth key, no xdpyinfo: $outcome"
  [ ! -e "$work/key" ] || fail ":$number with the $auth key, no xdpyinfo: the key is left in $work/key"
done

outcome=$(ask "localhost:10.0" "$work/session.auth")
[ "${outcome%%:*}" = 1 ] && [[ ${outcome#*:} == "panelapp cannot reach DISPLAY=localhost:10.0 (a display over the network)"* ]] ||
  fail "localhost:10.0: $outcome"

absent=
for n in $(seq 90 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { absent=$n; break; }
done
outcome=$(ask ":$absent" "$work/session.auth")
[ "${outcome%%:*}" = 1 ] && [[ ${outcome#*:} == "panelapp cannot open DISPLAY=:$absent"* ]] ||
  fail ":$absent (no such display): $outcome"

outcome=$(ask "" "$work/session.auth")
[ "$outcome" = "1:" ] || fail "no DISPLAY: $outcome"

# The virtual X server: a session of its own, answering, stopped when asked.
if start_virtual_x "$work"; then
  [ "$(ps -o sid= -p "$virtual_x_pid" | tr -d ' ')" = "$virtual_x_pid" ] ||
    fail "the virtual X server is not in a session of its own: $(ps -o pid,pgid,sid,comm -p "$virtual_x_pid")"
  [ "$(ps -o pgid= -p "$virtual_x_pid" | tr -d ' ')" != "$(ps -o pgid= -p $$ | tr -d ' ')" ] ||
    fail "the virtual X server is in the caller's process group"
  xdpyinfo -display "$virtual_display" >/dev/null 2>&1 || fail "the virtual X server $virtual_display does not answer"
  pid=$virtual_x_pid
  stop_virtual_x
  ! kill -0 "$pid" 2>/dev/null || fail "the virtual X server still runs after its stop"
else
  fail "the virtual X server did not start"
fi
# Started in a network namespace of its own (the scenario's), beside a live
# server of another namespace: that server's lock and socket file stay, and
# it still answers through them. All in a /tmp of their own (a mount
# namespace's), never the host's displays.
cat >"$work/beside.sh" <<'EOF'
set -u
mount -t tmpfs tmpfs /tmp || exit 9
mkdir -m 1777 /tmp/.X11-unix /tmp/folder
Xvfb :0 -screen 0 640x480x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
live=$!
for _ in $(seq 300); do [ -S /tmp/.X11-unix/X0 ] && [ -s /tmp/.X0-lock ] && break; sleep 0.1; done
before=$(stat -c %i /tmp/.X11-unix/X0 /tmp/.X0-lock | xargs)
unshare -n bash -c 'source "$1"; start_virtual_x /tmp/folder && echo "display $virtual_display" && stop_virtual_x' \
  - "$2" || echo "start_virtual_x failed"
echo "files $before / $(stat -c %i /tmp/.X11-unix/X0 /tmp/.X0-lock 2>&1 | xargs)"
unshare -n env DISPLAY=:0 xdpyinfo >/dev/null 2>&1 && echo "answers" || echo "does not answer through its socket file"
kill "$live"
wait "$live"
EOF
beside=$(timeout 60 unshare -m -n --propagation private bash "$work/beside.sh" - "$source/scripts/lib/x-display.sh" 2>&1)
files=$(echo "$beside" | sed -n 's/^files //p')
[ -n "$files" ] && [ "${files% / *}" = "${files#* / }" ] && ! echo "$beside" | grep -qx "display :0" &&
  echo "$beside" | grep -qx answers ||
  fail "a virtual X server started in a network namespace of its own takes a live server's display: $beside"
# A hangup passed on by run_under_virtual_x reaches only the process group
# its shell leads: run as one command of a script's process group and hung
# up alone, the script and its other commands go on.
setsid bash -c 'sleep 120 & echo $! >"$1/sibling"
  bash -c "source \"\$1\"; run_under_virtual_x \"\$2\" sleep 120" - "$2" "$1" & echo $! >"$1/runner"; wait' \
  - "$work" "$source/scripts/lib/x-display.sh" </dev/null >/dev/null 2>&1 &
caller=$!
# Up once it waits for its command (its traps are set then).
for _ in $(seq 300); do
  runner=$(cat "$work/runner" 2>/dev/null)
  [ -n "$runner" ] && [ -n "$(pgrep -P "$runner" -f '^sleep 120$')" ] &&
    [ "$(cat "/proc/$runner/wchan" 2>/dev/null)" = do_wait ] && break
  sleep 0.1
done
sibling=$(cat "$work/sibling")
kill -HUP "$runner"
# Its command ended, the runner ends (after its trap has run).
pkill -TERM -x -P "$runner" sleep
for _ in $(seq 300); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
kill -0 "$runner" 2>/dev/null && fail "run_under_virtual_x did not end with its command"
kill -0 "$sibling" 2>/dev/null && kill -0 "$caller" 2>/dev/null ||
  fail "a hangup of run_under_virtual_x alone hung up the script that runs it and its other commands"
kill "$sibling" 2>/dev/null
wait "$caller" 2>/dev/null
# A stop while the virtual X server of pairingtool's try starts (an X
# server slow to start): it must not outlive the try, being in a session
# of its own, out of the terminal's reach.
mkdir "$work/slow-x"
printf '#!/bin/sh\necho $$ >"%s"\nsleep 1\nexec Xvfb "$@"\n' "$work/slow-x.pid" >"$work/slow-x/Xvfb"
chmod +x "$work/slow-x/Xvfb"
setsid env -u DISPLAY PATH="$work/slow-x:$PATH" "$source/tests/scenario/run-scenario.sh" "$build" "$work/try-stop" \
  --by-hand >"$work/try-stop.out" 2>&1 &
try=$!
for _ in $(seq 300); do
  [ ! -s "$work/slow-x.pid" ] && kill -0 "$try" 2>/dev/null || break
  sleep 0.1
done
kill -TERM -- "-$try" 2>/dev/null
wait "$try"
starting=$(cat "$work/slow-x.pid" 2>/dev/null)
if [ -z "$starting" ]; then
  fail "the try did not start its virtual X server: $(cat "$work/try-stop.out")"
else
  for _ in $(seq 50); do kill -0 "$starting" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$starting" 2>/dev/null; then
    fail "the virtual X server outlives a try stopped while it started: $(ps -o pid,sid,args -p "$starting")"
    kill "$starting"
  fi
fi
echo "display test: $failures failure(s)"
exit "$failures"
