#!/usr/bin/env bash
# One program of the suite by hand on a fresh emulated board, with what it
# needs laid out and started (needs root: the board runs in namespaces of
# its own):
#   scripts/try.sh BUILD panelapp [PROFILE]      boardlinkd, boardctld and
#                                                guardservice, then panelapp
#                                                as uid 65534
#   scripts/try.sh BUILD guardservice [PROFILE]  boardlinkd and boardctld, then
#                                                guardservice
#   scripts/try.sh BUILD pairingtool             two failover devices and a
#                                                host PC, as the scenario makes
#                                                them, then pairingtool's window
# PROFILE is the board profile ("failover" unless given; `boardemu profiles`
# lists them). The windows show on $DISPLAY when it names a display of this
# machine that opens from the board's namespaces (scripts/lib/x-display.sh),
# else under a virtual X server of the try's own (scripts/lib/virtual-x.sh),
# stopped last. Ctrl-C, SIGTERM or closing the terminal stops everything.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

if [ "${1:-}" != --inside ]; then
  [ $# -ge 2 ] && [ $# -le 3 ] || usage
  build=$(cd "$1" && pwd)
  program=$2
  profile=${3:-failover}
  emu=$build/emu/boardemu
  case $program in
    panelapp | guardservice) ;;
    pairingtool)
      [ $# = 2 ] || usage
      out=$build/try-pairingtool
      echo "boards: $out/host-pc (pairingtool), $out/device-a and $out/device-b"
      echo "logs: pairingtool's in $out/host-pc/home/op/.local/share; each device's in" \
        "DEVICE/var/log/brivanta and DEVICE/usr/lib/Brivanta/apps/logs"
      exec "$source/tests/scenario/run-scenario.sh" "$build" "$out" --by-hand
      ;;
    *) usage ;;
  esac
  "$emu" profiles | grep -q "^$profile " || {
    echo "no board profile \"$profile\"; the profiles:" >&2
    "$emu" profiles >&2
    exit 2
  }
  suffix=
  [ "$profile" = failover ] || suffix=-$profile
  board=$build/try-$program$suffix
  "$emu" create --replace "$board" "$profile" >/dev/null
  # panelapp runs as another user: it reads the tree.
  chmod 755 "$board"
  echo "board tree: $board ($profile)"
  echo "logs: $board/var/log/brivanta/log.txt (boardlinkd, boardctld)," \
    "$board/usr/lib/Brivanta/apps/logs (guardservice, panelapp), $board/.emu/*.stderr"
  echo "what the board saw: $emu events|tools|watchdog|violations $board"
  # Root's machine-wide queue slots: boardctld's, and the bridge's and
  # guardservice's (panelapp's besides them, as the panelapp_run test counts).
  slots=3
  [ "$program" = guardservice ] || slots=4
  inside=("$build/emu/boardemu-nsrun" --pid --queue-room "$slots" "$0" --inside "$build" "$board" "$program")
  source "$source/scripts/lib/x-display.sh"
  if [ "$program" = guardservice ]; then
    exec "${inside[@]}"
  elif display_for_board "$build" "$board/.emu/xauthority" panelapp; then
    echo "panelapp's window opens on $DISPLAY"
    hand_display_key "$board/.emu/xauthority"
    exec "${inside[@]}"
  else
    [ -n "${DISPLAY:-}" ] || echo "no DISPLAY: panelapp runs under a virtual X server (its pages are in its log)"
    # A session-bus address that refuses at once: with none, the D-Bus client
    # would start a bus of its own, which can stall the program.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus
    # The X server is the try's alone and ends after the board and panelapp.
    exec "$source/scripts/lib/virtual-x.sh" "$display_key_group" "${inside[@]}"
  fi
fi

build=$2
board=$3
program=$4
export BOARDEMU_TREE=$board
source "$source/scripts/lib/board-services.sh"
source "$source/scripts/lib/desktop-user-reach.sh"
source "$source/scripts/lib/x-display.sh"
# The operator's display key, if one was handed: for panelapp alone (its
# user's other processes are not in display_key_group).
take_display_key
# panelapp runs as uid 65534 straight from the build folder.
[ "$program" = guardservice ] || reach_for_desktop_user "$source" "$build" "$board"
lay_out_programs "$source" "$build" "$board"
stop_all_at_exit
# boardctld stops in order on SIGINT or SIGTERM: a closed terminal's hangup
# leaves it to stop_all.
(trap '' HUP && cd "$board" && exec "$build/boardctl/boardctld" 2>"$board/.emu/boardctld.stderr") &
pids+=($!)
if [ "$program" = guardservice ]; then
  start_services "$build" "$board"
  service=${pids[-1]}
  echo "boardlinkd, boardctld and guardservice are running; Ctrl-C stops them"
  status=0
  wait "$service" || status=$?
  echo "guardservice ended with status $status"
  exit "$status"
fi

start_services "$build" "$board"
desktop_folders "$board"
echo "boardlinkd, boardctld and guardservice are running; panelapp starts (Ctrl-C stops everything)"
# The desktop user: its own lists; the shared settings are the service's.
# The display's key is its group's.
(cd "$board" && exec setpriv --reuid=65534 --regid="$display_key_group" --groups=65534 \
  env HOME="$board/tmp" TMPDIR="$board/tmp" XDG_RUNTIME_DIR="$board/tmp/run" QT_QPA_PLATFORM=xcb \
  "$build/app/src/panelapp" 2>"$board/.emu/panelapp.stderr") &
app=$!
# Ctrl-C (boardemu-nsrun passes it on), SIGTERM and a hangup end panelapp
# first, by its own stop on SIGTERM, with its display still there; the
# daemons after it (stop_all). panelapp runs in the background so that this
# shell acts on them while it runs. The try's status says it was stopped
# (128 and the signal's number), whatever panelapp's own stop returned.
stopped=
stop_app() {
  stopped=$1
  kill -TERM "$app" 2>/dev/null || true
}
on_stop_signals stop_app
while :; do
  status=0
  wait "$app" || status=$?
  kill -0 "$app" 2>/dev/null || break
done
trap '' INT TERM HUP
echo "panelapp ended with status $status"
# Why, when it did not end by Ctrl-C or its own Exit.
case $status in
  0 | 130 | 143) ;;
  *) [ -n "$stopped" ] || tail -n 5 "$board/.emu/panelapp.stderr" | sed 's/^/  panelapp: /' ;;
esac
exit "${stopped:-$status}"
