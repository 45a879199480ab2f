#!/usr/bin/env bash
# Runs panelapp's screenshot walk on an emulated board: boardlinkd and
# guardservice as root, panelapp as uid 65534 (setpriv) under a virtual X
# server of 1366 x 728, all inside boardemu-nsrun with a PID namespace of
# their own (the application watcher sees and signals only these).
#   scripts/panelapp-demo.sh BUILD [PROFILE]
# PROFILE is the board profile, "failover" (the Kyb mini PC) unless given;
# "model-16" is a product-class-2 board whose board pages show. The board
# is BUILD/demo-panelapp[-PROFILE], the pictures BUILD/panelapp-screenshots
# [-PROFILE]. It makes the board and then runs itself again inside
# boardemu-nsrun on a virtual X server of its own (scripts/lib/virtual-x.sh),
# which ends after it however it is stopped.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inside ]; then
  build=$(cd "$1" && pwd)
  profile=${2:-failover}
  suffix=
  [ "$profile" = failover ] || suffix=-$profile
  emu="$build/emu/boardemu"
  "$emu" create --replace "$build/demo-panelapp$suffix" "$profile" >/dev/null
  board=$(cd "$build/demo-panelapp$suffix" && pwd)
  shots="$build/panelapp-screenshots$suffix"
  rm -rf "$shots"
  mkdir -p "$shots"
  # panelapp runs as another user: it reads the tree and writes its pictures.
  chmod 755 "$board"
  chown 65534:65534 "$shots"
  echo
  echo "== panelapp's pages on a $profile board, as uid 65534 under a virtual X server ($board)"
  # The X server's key is for panelapp's group (display_key_group) alone.
  # A session-bus address that refuses at once: with none, the D-Bus client
  # would start a bus of its own, which can stall the program.
  source "$source/scripts/lib/x-display.sh"
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus "$source/scripts/lib/virtual-x.sh" "$display_key_group" \
    "$build/emu/boardemu-nsrun" --pid --queue-room 3 "$0" --inside "$build" "$board" "$shots"
  echo "  pictures: $shots"
  ls "$shots" | grep '\.png$' | paste -sd' ' | fold -s -w 72 | sed 's/^/    /'
  echo "  the sidebar's entries: $(head -n 1 "$shots/pages.txt" | cut -f 4 | sed 's/,/, /g')"
  echo "  what each picture shows (the whole lines, with the window's geometry, in $shots/pages.txt):"
  awk -F '\t' '{printf "    %-24s %s\n", $1, (length($2) > 60 ? substr($2, 1, 57) "..." : $2)}' "$shots/pages.txt"
  echo "  strict-mode violations: $("$emu" violations "$board" >/dev/null && echo none || echo see "$board/.emu/violations")"
  exit 0
fi

build=$2
board=$3
shots=$4
export BOARDEMU_TREE=$board
apps=$board/usr/lib/Brivanta/apps
source "$source/scripts/panelapp-board.sh"
stop_all_at_exit
panelapp_board_up "$source" "$build" "$board"

wdt=$board/.emu/state/tavriwdt/state
wdt_state() {
  [ -f "$wdt" ] || { echo "never started"; return; }
  awk '$1 == "running" {r = $2} END {print (r == 1 ? "running" : "stopped")}' "$wdt"
}
echo "  the board's watchdog before panelapp: $(wdt_state)"

# A wizard-link client drives the failover page's views during the walk,
# one step after each of the walk's failover pictures.
"$build/app/src/PlayerFailover/panelapp-wizard-client" "$shots" >"$board/.emu/wizard-client.log" 2>&1 &
client=$!
pids+=($client)

set +e
source "$source/scripts/lib/x-display.sh"
(cd "$board" && setpriv --reuid=65534 --regid="$display_key_group" --groups=65534 \
  env HOME="$board/tmp" TMPDIR="$board/tmp" XDG_RUNTIME_DIR="$board/tmp/run" QT_QPA_PLATFORM=xcb \
  "$build/app/src/panelapp" --screenshots "$shots" --with-wizard 2>"$board/.emu/panelapp.stderr")
status=$?
set -e
echo "  panelapp exited with status $status"
if grep -q '^failover	' "$shots/pages.txt" 2>/dev/null; then
  set +e
  wait "$client"
  client_status=$?
  set -e
  echo "  the wizard-link client ($(paste -sd, "$board/.emu/wizard-client.log" | sed 's/,/, /g')) exited with status $client_status"
else
  # No failover page on this board: nothing for the client to drive.
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  echo "  the wizard-link client: no failover page on this board, stopped"
fi
log=$(ls "$apps"/logs/panelapp_Log_*.txt 2>/dev/null | tail -n 1 || true)
if [ -n "$log" ]; then
  echo "  panelapp's last log lines:"
  tail -n 3 "$log" | sed -E 's/^.* :: [0-9]+ :: /    /'
fi
# panelapp's exit turns the watchdog off through the service.
for _ in $(seq 50); do
  [ "$(wdt_state)" = running ] || break
  sleep 0.1
done
echo "  the board's watchdog after panelapp's exit: $(wdt_state)"
# Calls of the shutdown tool (the schedule's timer units have the word too).
echo "  reboots asked: $(grep -cE '^"([^"]*/)?shutdown"' "$board/.emu/tools.log" 2>/dev/null || true)"
# The part fails with panelapp.
exit "$status"
