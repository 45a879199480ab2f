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
echo "strict-mode violations:"
"$build/emu/boardemu" violations "$board" && echo "  none"
