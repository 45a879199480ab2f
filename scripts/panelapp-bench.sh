#!/usr/bin/env bash
# panelapp's benchmark (app/bench/panelapp_bench.cpp) on an emulated board
# set up as scripts/panelapp-demo.sh does: boardlinkd and guardservice as
# root, panelapp and its anchors as uid 65534 under a virtual X server of
# 1366 x 728, all inside boardemu-nsrun with a PID namespace of their own.
#   scripts/panelapp-bench.sh BUILD [PROFILE] [benchmark flags]
# PROFILE is the board profile, "failover" unless given; the board is
# BUILD/bench-panelapp[-PROFILE]. Flags go to panelapp_bench (--short,
# --starts=N, --cpu-seconds=S, --cpu-window=S, --page-seconds=S, --rss-every=S,
# --only=start|cpu|watcher|memory, --watched=APPS,OTHERS, --panelapp=PATH).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inside ]; then
  build=$(cd "$1" && pwd)
  shift
  profile=failover
  if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    profile=$1
    shift
  fi
  suffix=
  [ "$profile" = failover ] || suffix=-$profile
  "$build/emu/boardemu" create --replace "$build/bench-panelapp$suffix" "$profile" >/dev/null
  board=$(cd "$build/bench-panelapp$suffix" && pwd)
  # panelapp runs as another user: it reads the tree.
  chmod 755 "$board"
  echo "== panelapp on a $profile board, as uid 65534 under a virtual X server ($board)"
  # A virtual X server of its own, ended after the benchmark
  # (scripts/lib/virtual-x.sh); its key for display_key_group alone, the
  # group the benchmark starts the programs in (not 65534, which daemons
  # share). boardlinkd, guardservice and panelapp make message queues: three
  # of root's machine-wide slots, taken before the board starts. A
  # session-bus address that refuses at once: with none, the D-Bus client
  # would start a bus of its own, which can stall the program.
  source "$source/scripts/lib/x-display.sh"
  exec env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus "$source/scripts/lib/virtual-x.sh" \
    "$display_key_group" \
    "$build/emu/boardemu-nsrun" --pid --queue-room 3 "$0" --inside "$build" "$board" "$@"
fi

build=$2
board=$3
shift 3
export BOARDEMU_TREE=$board
source "$source/scripts/panelapp-board.sh"
stop_all_at_exit
panelapp_board_up "$source" "$build" "$board"
"$build/app/bench/panelapp_bench" "$build" "$board" "$@"
