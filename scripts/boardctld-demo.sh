#!/usr/bin/env bash
# Runs boardctld on an emulated model board and shows it keeping the board's
# watchdog alive. Meant to run inside boardemu-nsrun (private queues):
#   boardemu-nsrun scripts/boardctld-demo.sh BUILD BOARD
set -euo pipefail
build=$1
board=$2
export BOARDEMU_TREE=$board

# The stored watchdog settings, as libboardmgr stores them for a start with
# automatic clear: on, first keep-alive at once, every 1 s, reset after 6 s.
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

# Its start sequence finds the switch off; then the switch goes on and the
# word is handed over, as libboardmgr does: sender posts it on the queue.
for _ in $(seq 100); do
  grep -qF "WDT's switch is off." "$board/var/log/brivanta/log.txt" 2>/dev/null && break
  sleep 0.1
done
sed -i 's|<Switch>0</Switch>|<Switch>1</Switch>|' "$board/usr/lib/Brivanta/config.xml"
"$board/usr/lib/Brivanta/sender" WDT_START
echo "  posted WDT_START through sender; waiting 8 s (more than the 6 s reset time)"
sleep 8
"$board/usr/lib/Brivanta/sender" WDT_STOP
sleep 1
kill -TERM $daemon
wait $daemon && status=0 || status=$?
trap - EXIT
echo "  boardctld exited with status $status"

echo "  boardctld's log lines:"
grep -F '[boardctld]' "$board/var/log/brivanta/log.txt" |
  grep -E 'MessageQueue receive|WDT|enter on' |
  sed -E 's/^\[[0-9-]+ ([0-9:.]+)\] \[[^]]*\] \[[a-z]+\] \[boardctld\] : /    \1  /' || true
echo "  the board's watchdog events (start, keep-alives, would-reset):"
events=$("$build/emu/boardemu" events "$board" | grep '^watchdog' || true)
if [ -n "$events" ]; then
  echo "$events" | uniq -c | sed 's/^ */    /'
else
  echo "    none"
fi
keepalives=$(echo "$events" | grep -c 'keepalive' || true)
if echo "$events" | grep -q 'would-reset'; then
  echo "  the watchdog ran out: the board would have reset"
elif [ "$keepalives" -gt 0 ]; then
  echo "  no would-reset: boardctld kept the watchdog alive ($keepalives keep-alives)"
else
  echo "  the watchdog saw no keep-alive"
fi
