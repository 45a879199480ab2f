#!/usr/bin/env bash
# Runs boardlinkd on an emulated KBS-22A board and reads the board through
# libboardlink as a user without hardware rights (uid 65534, via setpriv):
#   scripts/boardlinkd-demo.sh BUILD
# It makes the board and then runs itself again inside boardemu-nsrun
# (private queues), where the daemon and the reader meet.
set -euo pipefail
[ $# -ge 1 ] || {
  sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
build=$(cd -P "$1" && pwd)

if [ $# -lt 2 ]; then
  emu="$build/emu/boardemu"
  "$emu" create --replace "$build/demo-boardlinkd" model-22 >/dev/null
  board=$(cd "$build/demo-boardlinkd" && pwd)
  # The reader runs as another user and reads the tree (it writes nothing there).
  chmod 755 "$board"
  echo
  echo "== boardlinkd on a KBS-22A model board, read through libboardlink as uid 65534 ($board)"
  # The bridge's queue and the reader's two, out of root's machine-wide room.
  status=0
  "$build/emu/boardemu-nsrun" --queue-room 3 "$0" "$build" "$board" || status=$?
  # 125: boardemu-nsrun never started it (no queue room in time, no namespaces).
  if [ "$status" = 125 ]; then
    echo "  not run: boardemu-nsrun could not start it (the line above says why)"
  else
    echo "  strict-mode violations: $("$emu" violations "$board" >/dev/null && echo none || echo see "$board/.emu/violations")"
  fi
  exit "$status"
fi

board=$2
export BOARDEMU_TREE=$board
source "$(dirname "$0")/lib/desktop-user-reach.sh"
reach_for_desktop_user "$(cd -P "$(dirname "$0")/.." && pwd)" "$build"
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

# A program on the board works in the board's tree (its relative paths).
# What the reader could not read it says, and the demo fails with it.
read_status=0
(cd "$board" && setpriv --reuid=65534 --regid=65534 --clear-groups "$build/boardlink/boardlink-read") ||
  read_status=$?

kill -TERM $daemon
wait $daemon && status=0 || status=$?
trap - EXIT
echo "  boardlinkd exited with status $status"
echo "  boardlinkd's log, each request with its answer (the JSON lines in $log):"
grep -F '[boardlinkd]' "$log" | awk -f "$(dirname "$0")/lib/bridge-requests.awk"
[ "$read_status" = 0 ] || echo "  boardlink-read failed with status $read_status"
[ "$read_status" = 0 ] && [ "$status" = 0 ]
