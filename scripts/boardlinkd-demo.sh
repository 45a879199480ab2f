#!/usr/bin/env bash
# Runs boardlinkd on an emulated KBS-22A board and reads the board through
# libboardlink as a user without hardware rights (uid 65534, via setpriv):
#   scripts/boardlinkd-demo.sh BUILD
# It makes the board and then runs itself again inside boardemu-nsrun
# (private queues), where the daemon and the reader meet.
set -euo pipefail
build=$(cd "$1" && pwd)

if [ $# -lt 2 ]; then
  board="$build/demo-boardlinkd"
  rm -rf "$board"
  "$build/emu/boardemu" create "$board" model-22 >/dev/null
  # The reader runs as another user and reads the tree (it writes nothing there).
  chmod 755 "$board"
  echo "boardlinkd on an emulated KBS-22A board, read through libboardlink as uid 65534:"
  "$build/emu/boardemu-nsrun" "$0" "$build" "$board"
  "$build/emu/boardemu" violations "$board" >/dev/null && echo "  strict-mode violations: none"
  exit 0
fi

board=$2
export BOARDEMU_TREE=$board
log="$board/var/log/brivanta/log.txt"
cat >"$board/usr/lib/Brivanta/config.xml" <<'XML'
<?xml version="1.0"?>
<Config>
<MinLogLevel>DEBUG</MinLogLevel>
</Config>
XML

"$build/boardlink/boardlinkd" 2>"$board/.emu/boardlinkd.stderr" &
daemon=$!
trap 'kill -TERM $daemon 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -qF '[boardlinkd] : enter onStart' "$log" 2>/dev/null && break
  sleep 0.1
done

setpriv --reuid=65534 --regid=65534 --clear-groups "$build/boardlink/boardlink-read" || true

kill -TERM $daemon
wait $daemon && status=0 || status=$?
trap - EXIT
echo "  boardlinkd exited with status $status"
echo "  boardlinkd's log lines (registration, requests, dispose):"
grep -F '[boardlinkd]' "$log" |
  grep -E 'enter on|Received pid|c2s MQNAME|Received message from client|Close qid_c2s|refused|fail' |
  sed -E 's/^\[[0-9-]+ ([0-9:.]+)\] \[[^]]*\] \[[a-z]+\] \[boardlinkd\] : /    \1  /' || true
