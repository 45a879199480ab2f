#!/usr/bin/env bash
# The two-device scenario on emulated boards:
#   tests/scenario/run-scenario.sh BUILD [OUT [--by-hand]]
# Makes three board trees in OUT (BUILD/scenario unless given, emptied
# first): the host PC, device A and device B (failover boards), then runs
# scenario_host on the host PC's board in namespaces of its own under a
# virtual X server of its own (scripts/lib/virtual-x.sh: its key is for any
# host name, as the host name changes inside), stopped last. The pictures end in OUT/pictures.
# Device A's panelapp runs as uid 65534 from the build: a checkout below a
# folder that user may not enter is opened to it in those namespaces
# (scripts/lib/desktop-user-reach.sh).
# --by-hand: the devices and pairingtool's window only, for a person, until
# the window is closed or Ctrl-C: on $DISPLAY when it opens from the host
# PC's namespaces (scripts/lib/x-display.sh), else under a virtual X server
# that Ctrl-C does not reach, stopped after pairingtool has ended.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)

source "$source/scripts/lib/x-display.sh"
if [ "${1:-}" = --inside ]; then
  # In the host PC's namespaces: BUILD OUT [--by-hand].
  [ "${4:-}" = --by-hand ] || {
    source "$source/scripts/lib/desktop-user-reach.sh"
    reach_for_desktop_user "$source" "$2" "$3"
  }
  # The operator's display key, if one was handed: pairingtool runs as root.
  take_display_key
  exec "$2/tests/scenario_host" "${@:2}"
fi

build=$(cd "$1" && pwd)
out=${2:-$build/scenario}
by_hand=()
[ "${3:-}" != --by-hand ] || by_hand=(--by-hand)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
emu=$build/emu/boardemu
"$emu" create "$out/host-pc" empty >/dev/null
"$emu" create "$out/device-a" failover >/dev/null
"$emu" create "$out/device-b" failover >/dev/null
# pairingtool's schema where the program folder is, its data and lock in
# the user's folders on the host PC's board.
mkdir -p "$out/host-pc/usr/lib/Brivanta/apps/config" "$out/host-pc/home/op/.local/share" "$out/host-pc/tmp/run"
chmod 700 "$out/host-pc/tmp/run"
cp "$source/wizard/config/Image-Setting-schema-definition.xsd" "$out/host-pc/usr/lib/Brivanta/apps/config/"
export BOARDEMU_TREE=$out/host-pc XDG_DATA_HOME=$out/host-pc/home/op/.local/share TMPDIR=$out/host-pc/tmp
export XDG_RUNTIME_DIR=$out/host-pc/tmp/run
export QT_QPA_PLATFORM=xcb
# A session-bus address that refuses at once: with none, the programs' D-Bus
# client would start a bus of its own, which can stall them on a busy machine.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus
# Four of root's machine-wide queue slots: each device's bridge and control
# daemon.
host=("$build/emu/boardemu-nsrun" --queue-room 4 --uts --hostname host-pc "$0" --inside "$build" "$out" "${by_hand[@]}")
key=$out/host-pc/.emu/xauthority
if [ ${#by_hand[@]} = 1 ] && display_for_board "$build" "$key" pairingtool; then
  echo "pairingtool's window opens on $DISPLAY"
  hand_display_key "$key"
  exec "${host[@]}"
fi
[ ${#by_hand[@]} = 0 ] || [ -n "${DISPLAY:-}" ] || echo "no DISPLAY: pairingtool runs under a virtual X server"
# Ctrl-C, SIGTERM or a hangup reaches the host, which ends pairingtool (it
# gives the devices back over its window's connection) and then the
# devices; the X server goes last.
exec "$source/scripts/lib/virtual-x.sh" 0 "${host[@]}"
