#!/usr/bin/env bash
# Where `./dev.sh try` shows a window (scripts/lib/x-display.sh,
# scripts/lib/virtual-x.sh), against X servers of this test's own:
#   tests/try/run-display-test.sh SOURCE BUILD
# A display with access control whose key is filed under this machine's
# host name, as a desktop session files it, opens from namespaces under
# another host name with the key the try passes (and not with the
# session's file as it is); a display without a key for it, one over TCP,
# one that is not there and any display when xdpyinfo is missing fall back
# to the virtual X server, each with its reason (and no key left). The
# virtual X server (scripts/lib/virtual-x.sh): three started at once each
# start; only root and the key's group open one; it lies in a session of its
# own (Ctrl-C at the terminal does not reach it), and a SIGTERM or SIGHUP
# ends its command first, then it; a SIGKILL of its run ends it too; it
# takes no live server's socket file, and one stopped while it starts does
# not outlive the try.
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

# --- The virtual X server of a try (scripts/lib/virtual-x.sh).
vx=$source/scripts/lib/virtual-x.sh
# Waits up to 30 s for a file to hold something.
wait_file() {
  local turns=0
  until [ -s "$1" ]; do
    [ $turns -lt 300 ] || return 1
    turns=$((turns + 1))
    sleep 0.1
  done
}
# The command a run of virtual-x.sh runs here: says where its X server is
# and who may open it, then waits; on SIGTERM it says whether its display
# still answered when the signal came, and ends.
cat >"$work/on-x.sh" <<'ON_X'
out=$1
answers() { xdpyinfo >/dev/null 2>&1 && echo answers || echo gone; }
as() { setpriv "$@" bash -c "$(declare -f answers); answers"; }
trap 'sleep 0.5; answers >"$out/at-term"; exit 0' TERM
{
  echo "display $DISPLAY"
  echo "root $(answers)"
  # The group the key is for, without and with it; another user, with the
  # key's file named and with none.
  echo "65534-in-group $(as --reuid=65534 --regid=65534 --groups=65533)"
  echo "65534 $(as --reuid=65534 --regid=65534 --clear-groups)"
  echo "4321 $(as --reuid=4321 --regid=4321 --clear-groups)"
  echo "4321-no-key $(XAUTHORITY=/nonexistent as --reuid=4321 --regid=4321 --clear-groups)"
  echo "server $(pgrep -x -P "$PPID" Xvfb)"
} >"$out/seen.tmp"
mv "$out/seen.tmp" "$out/seen"
while :; do sleep 0.1; done
ON_X
# Three started at once, as tries started together are: each gets its X
# server, opened by root and the key's group alone (no other user, not the
# program's user outside the group); SIGTERM (a stop by kill) or SIGHUP (a
# closed terminal, heard by the session's leader alone) ends the command
# first, with its display still there, then the X server; nothing is left
# in this machine's /tmp/.X11-unix.
x11_before=$(ls -A /tmp/.X11-unix 2>/dev/null | sort | paste -sd ' ')
runs=()
for i in 1 2 3; do
  mkdir "$work/run$i"
  setsid "$vx" 65533 bash "$work/on-x.sh" "$work/run$i" </dev/null >"$work/run$i/out" 2>&1 &
  runs+=($!)
done
for i in 1 2 3; do
  run=$work/run$i
  if ! wait_file "$run/seen"; then
    fail "virtual X server $i (of three started at once) did not start: $(cat "$run/out")"
    continue
  fi
  for who in "root answers" "65534-in-group answers" "65534 gone" "4321 gone" "4321-no-key gone"; do
    grep -qx "$who" "$run/seen" || fail "run $i: $(grep "^${who% *} " "$run/seen") (should be: $who)"
  done
  x=$(sed -n 's/^server //p' "$run/seen")
  [ -n "$x" ] && [ "$(ps -o sid= -p "$x" | tr -d ' ')" = "$x" ] ||
    fail "run $i: the X server is not in a session of its own: $(ps -o pid,sid,args -p "$x")"
  # Its socket file is not in this machine's /tmp/.X11-unix.
  d=$(sed -n 's/^display ://p' "$run/seen")
  [ "$(stat -c %i "/tmp/.X11-unix/X$d" 2>/dev/null)" != "$(stat -c %i "/proc/$x/root/tmp/.X11-unix/X$d")" ] ||
    fail "run $i: its socket file is in this machine's /tmp/.X11-unix"
  echo "$x" >"$run/server"
done
signals=(TERM HUP TERM)
for i in 1 2 3; do
  run=$work/run$i
  [ -s "$run/server" ] || continue
  kill "-${signals[$((i - 1))]}" "${runs[$((i - 1))]}"
  status=0
  wait "${runs[$((i - 1))]}" || status=$?
  [ "$status" = 0 ] || fail "run $i stopped by SIG${signals[$((i - 1))]}: status $status: $(cat "$run/out")"
  [ "$(cat "$run/at-term" 2>/dev/null)" = answers ] ||
    fail "run $i stopped by SIG${signals[$((i - 1))]}: its command's display at its end: $(cat "$run/at-term" 2>&1)"
  x=$(cat "$run/server")
  ! kill -0 "$x" 2>/dev/null || fail "run $i: the X server still runs after its command"
done
# A run killed outright (SIGKILL, which no trap hears, as a group kill
# gives its members): its X server, in a session of its own, does not
# outlive it.
kill_run=$work/run-kill
mkdir "$kill_run"
setsid "$vx" 65533 bash "$work/on-x.sh" "$kill_run" </dev/null >"$kill_run/out" 2>&1 &
killed=$!
if wait_file "$kill_run/seen"; then
  x=$(sed -n 's/^server //p' "$kill_run/seen")
  held=$(pgrep -x -P "$killed" bash)
  kill -KILL "$killed"
  wait "$killed"
  ended() { [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo Z)" = Z ]; }
  for _ in $(seq 50); do ended "$x" && break; sleep 0.1; done
  if ! ended "$x"; then
    fail "the X server outlives a run killed by SIGKILL: $(ps -o pid,sid,args -p "$x")"
    kill "$x"
  fi
  [ -z "$held" ] || kill "$held" 2>/dev/null
else
  fail "the run to be killed did not start: $(cat "$kill_run/out")"
fi
# Other tests' X servers come and go there meanwhile: only a name this run
# added would be its own.
x11_after=$(ls -A /tmp/.X11-unix 2>/dev/null | sort | paste -sd ' ')
added=$(comm -13 <(tr ' ' '\n' <<<"$x11_before") <(tr ' ' '\n' <<<"$x11_after") | paste -sd ' ')
[ -z "$added" ] || fail "/tmp/.X11-unix was '$x11_before', is '$x11_after'"

# Beside a live server of this machine (in a /tmp of its own, a mount
# namespace's, never the host's displays), from a network namespace of its
# own as the scenario's: the live server's lock and socket file stay, and
# it still answers through them.
cat >"$work/beside.sh" <<'BESIDE'
set -u
# The script runs from inside the cover: a checkout under /tmp is hidden by it.
script=$(cat "$2") && signals=$(cat "$3") || exit 9
mount -t tmpfs tmpfs /tmp || exit 9
printf '%s\n' "$script" >/tmp/virtual-x.sh && chmod 755 /tmp/virtual-x.sh || exit 9
printf '%s\n' "$signals" >/tmp/stop-signals.sh || exit 9
mkdir -m 1777 /tmp/.X11-unix
Xvfb :0 -screen 0 640x480x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
live=$!
for _ in $(seq 300); do [ -S /tmp/.X11-unix/X0 ] && [ -s /tmp/.X0-lock ] && break; sleep 0.1; done
before=$(stat -c %i /tmp/.X11-unix/X0 /tmp/.X0-lock | xargs)
unshare -n /tmp/virtual-x.sh 0 sh -c 'xdpyinfo >/dev/null && echo "display $DISPLAY"' || echo "virtual-x failed"
echo "files $before / $(stat -c %i /tmp/.X11-unix/X0 /tmp/.X0-lock 2>&1 | xargs)"
unshare -n env DISPLAY=:0 xdpyinfo >/dev/null 2>&1 && echo "answers" || echo "does not answer through its socket file"
kill "$live"
wait "$live"
BESIDE
beside=$(timeout 60 unshare -m -n --propagation private bash "$work/beside.sh" - "$vx" "$(dirname "$vx")/stop-signals.sh" 2>&1)
files=$(echo "$beside" | sed -n 's/^files //p')
[ -n "$files" ] && [ "${files% / *}" = "${files#* / }" ] && echo "$beside" | grep -qx "display :0" &&
  echo "$beside" | grep -qx answers ||
  fail "a virtual X server started beside a live server of another network namespace: $beside"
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
