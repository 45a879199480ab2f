#!/usr/bin/env bash
# Runs boardctld on an emulated model board and drives the board's watchdog
# as the suite's programs do, through libboardmgr: start with automatic
# clear, keep-alives from boardctld, then stop. Meant to run inside
# boardemu-nsrun (private queues):
#   boardemu-nsrun --queue-room 2 scripts/boardctld-demo.sh BUILD BOARD
# BOARD is made (a KBE-16A model board) when it does not exist yet; the
# sender tool and boardctld's unit are laid into it as an install does.
set -euo pipefail
[ $# = 2 ] || {
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
build=$(cd "$1" && pwd)
board=$2
[ -d "$board/.emu" ] || "$build/emu/boardemu" create "$board" model-16 >/dev/null
board=$(cd "$board" && pwd)
export BOARDEMU_TREE=$board
[ -e "$board/usr/lib/Brivanta/sender" ] || ln -s "$build/boardmgr/sender/sender" "$board/usr/lib/Brivanta/sender"
if [ ! -e "$board/lib/systemd/system/teskhwioctrl.service" ]; then
  mkdir -p "$board/lib/systemd/system"
  cp "$build/boardmgr/teskhwioctrl.service" "$board/lib/systemd/system/"
fi
log=$board/var/log/brivanta/log.txt
demo=$build/demo/boardmgr-demo

# Debug lines, so boardctld's own lines show; the watchdog switch is off.
cat >"$board/usr/lib/Brivanta/config.xml" <<'XML'
<?xml version="1.0"?>
<Config>
<MinLogLevel>DEBUG</MinLogLevel>
<WDT><Switch>0</Switch><DelayTime>0</DelayTime><ResetTime>6</ResetTime><ClearTime>1</ClearTime></WDT>
</Config>
XML

"$build/boardctl/boardctld" 2>"$board/.emu/boardctld.stderr" &
daemon=$!
trap 'kill -TERM $daemon 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -qF "WDT's switch is off." "$log" 2>/dev/null && break
  sleep 0.1
done
echo "  boardctld started (pid $daemon); the stored watchdog switch is off"

# libboardmgr stores the settings, switches them on and hands WDT_START to
# boardctld through sender; boardctld arms the hardware and clears it.
"$demo" watchdog-start 0 1 6 | sed 's/^/  /'
# The word is handed over; boardctld arms the hardware when it takes it.
for _ in $(seq 100); do
  grep -qF "WDT start" "$log" 2>/dev/null && break
  sleep 0.1
done
echo "  hardware watchdog: $("$build/emu/boardemu" watchdog "$board")"
echo "  waiting 8 s (more than the 6 s reset time)"
sleep 8

# The stop as a program of the suite does it: the hardware watchdog first,
# then WDT_STOP so boardctld stops clearing.
"$demo" watchdog-stop | sed 's/^/  /'
"$demo" watchdog-status | sed 's/^/  /'
sleep 1
kill -TERM $daemon
wait $daemon && status=0 || status=$?
trap - EXIT
echo "  boardctld exited with status $status"

# The keep-alives (a trigger and a clear each) are counted, not listed.
clears=$(grep -cF '[boardctld] : WDT ClearTimer done' "$log" || true)
echo "  boardctld's log lines, without its $clears keep-alives (\"WDT trigger\", \"WDT ClearTimer done\"):"
grep -F '[boardctld]' "$log" |
  grep -E 'MessageQueue receive|WDT|enter on' | grep -vE ': WDT (trigger|ClearTimer done)$' |
  sed -E 's/^\[[0-9-]+ ([0-9:.]+)\] \[[^]]*\] \[[a-z]+\] \[boardctld\] : /    \1  /' || true

events=$("$build/emu/boardemu" events "$board" | grep '^watchdog' || true)
starts=$(grep -c ' start ' <<<"$events" || true)
keepalives=$(grep -c ' keepalive$' <<<"$events" || true)
stops=$(grep -c ' stop$' <<<"$events" || true)
resets=$(grep -c ' would-reset' <<<"$events" || true)
echo "  the board's watchdog: started $starts time(s), $keepalives keep-alives, stopped $stops time(s)"
echo "  hardware watchdog now: $("$build/emu/boardemu" watchdog "$board")"
if [ "$resets" -gt 0 ]; then
  echo "  the watchdog ran out $resets time(s): the board would have reset"
else
  echo "  it never ran out: boardctld kept it alive until it was stopped"
fi
