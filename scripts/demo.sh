#!/usr/bin/env bash
# Runs the suite on an emulated board: makes a board tree and shows what the
# suite's programs do on it.
set -euo pipefail
build=${1:-build/release}
board="$build/demo-board"
rm -rf "$board"
"$build/emu/boardemu" create "$board" hwmon >/dev/null
board=$(cd "$board" && pwd)
echo "emulated board: $board"
"$build/emu/boardemu" profiles
echo "devices on the board:"
(cd "$board" && find sys/class -maxdepth 3 | sort)
echo "driver devices (WMI HDMI/LED and watchdog) on a second board:"
drivers_board="$build/demo-drivers"
rm -rf "$drivers_board"
"$build/emu/boardemu" create "$drivers_board" drivers >/dev/null
BOARDEMU_TREE=$(cd "$drivers_board" && pwd) "$build/drivers/driver-demo" 2>/dev/null
echo "device events:"
"$build/emu/boardemu" events "$drivers_board" | sed 's/^/  /'
"$build/emu/boardemu" violations "$drivers_board" >/dev/null
echo "strict-mode violations:"
"$build/emu/boardemu" violations "$board" && echo "  none"
echo "boardctld on an emulated KBE-16A board (embedded-controller watchdog):"
ctl_board="$build/demo-boardctld"
rm -rf "$ctl_board"
"$build/emu/boardemu" create "$ctl_board" model-16 >/dev/null
ctl_board=$(cd "$ctl_board" && pwd)
ln -s "$(cd "$build/boardmgr/sender" && pwd)/sender" "$ctl_board/usr/lib/Brivanta/sender"
"$build/emu/boardemu-nsrun" "$(dirname "$0")/boardctld-demo.sh" "$build" "$ctl_board"
"$build/emu/boardemu" violations "$ctl_board" >/dev/null && echo "  strict-mode violations: none"
"$(dirname "$0")/boardlinkd-demo.sh" "$build"
