#!/usr/bin/env bash
# Runs the suite on emulated boards: makes board trees and shows what the
# suite's programs do on them.
set -euo pipefail
build=${1:-build/release}
emu="$build/emu/boardemu"
scripts=$(dirname "$0")
# ./dev.sh run sets when it started, so the total includes its install and build.
started=${BOARD_RUN_STARTED:-$(date +%s)}

# Each part's outcome, for the summary at the end: a part that fails is
# named there and the run goes on with the next one.
results=()
part() {
  local name=$1
  shift
  part_status=0
  "$@" || part_status=$?
  if [ "$part_status" = 0 ]; then
    results+=("OK      $name")
  else
    results+=("FAILED  $name (status $part_status)")
  fi
}

# What the last part left on its board. boardemu-nsrun's 125 is a part that
# never ran (no queue room in time, no namespaces): its board says nothing.
board_after() {
  if [ "$part_status" = 125 ]; then
    echo "  not run: boardemu-nsrun could not start it (the line above says why)"
    return
  fi
  if [ -n "${2:-}" ]; then
    local errors
    errors=$(grep -F '] [error] [' "$1/var/log/brivanta/log.txt" | sed -E 's/^\[[^]]*\] \[[^]]*\] \[error\] //' |
      sort | uniq -c || true)
    if [ -n "$errors" ]; then
      echo "  error lines in the board's log:"
      echo "$errors" | sed 's/^ */    /'
    else
      echo "  error lines in the board's log: none"
    fi
  fi
  echo "  strict-mode violations: $("$emu" violations "$1" >/dev/null && echo none || echo see "$1/.emu/violations")"
}

# A fresh board tree of a profile in BUILD/NAME; prints its absolute path.
new_board() {
  "$emu" create --replace "$build/$1" "$2" >/dev/null
  (cd "$build/$1" && pwd)
}

# The devices below the board's sys/class (the class links followed), one
# attribute and its value a line. The tree is read as files: these are the
# board's own, not this machine's.
show_devices() {
  local dir
  (cd "$1" && find sys/class -mindepth 2 -maxdepth 2 | sort) | while read -r dir; do
    echo "  /$dir -> $(readlink "$1/$dir")"
    (cd "$1/$dir" && find -L . -maxdepth 1 -type f | sort) | while read -r attr; do
      printf '      %-12s %s\n' "${attr#./}" "$(head -c 200 "$1/$dir/$attr" | head -n 1)"
    done
  done
}

echo "The run takes several minutes: the two-device scenario at its end waits out the services' own"
echo "intervals. A summary follows the last part."
echo
echo "== the board profiles (boardemu profiles)"
"$emu" profiles | grep -v '^model-' | sed 's/^/  /'
echo "  and one per board model, from libboardmgr's model table:"
"$emu" profiles | awk '/^model-/ {print $1}' | paste -sd' ' | fold -s -w 76 | sed 's/^/    /'

board=$(new_board demo-board hwmon)
echo
echo "== devices on a board of the hwmon profile ($board)"
show_devices "$board"
echo "  strict-mode violations: $("$emu" violations "$board" >/dev/null && echo none || echo see "$board/.emu/violations")"

drivers_board=$(new_board demo-drivers drivers)
echo
echo "== the driver libraries on their devices (WMI HDMI/LED and watchdog; $drivers_board)"
BOARDEMU_TREE=$drivers_board "$build/drivers/driver-demo" 2>/dev/null | sed 's/^/  /'
echo "  device events:"
"$emu" events "$drivers_board" | sed 's/^/    /'
echo "  strict-mode violations: $("$emu" violations "$drivers_board" >/dev/null && echo none || echo see "$drivers_board/.emu/violations")"

ctl_board=$(new_board demo-boardctld model-16)
echo
echo "== boardctld on a KBE-16A model board (embedded-controller watchdog; $ctl_board)"
part "boardctld and the watchdog" "$build/emu/boardemu-nsrun" --queue-room 2 "$scripts/boardctld-demo.sh" "$build" "$ctl_board"
board_after "$ctl_board" with-errors
echo
part "boardlinkd read through libboardlink" "$scripts/boardlinkd-demo.sh" "$build"

gs_board=$(new_board demo-guardservice failover)
echo
echo "== guardservice on the Kyb mini PC failover board ($gs_board)"
part "guardservice" "$build/emu/boardemu-nsrun" --queue-room 2 "$scripts/guardservice-demo.sh" "$build" "$gs_board" "$scripts/.."
board_after "$gs_board"
part "panelapp's pages (failover board)" "$scripts/panelapp-demo.sh" "$build"
# A product-class-2 board, whose board pages show.
part "panelapp's pages (model-16 board)" "$scripts/panelapp-demo.sh" "$build" model-16
# Last, the whole suite end to end: two devices paired by pairingtool's
# window and failing over (tests/scenario/run-scenario.sh).
echo
echo "== Two devices paired by pairingtool and failing over (a few minutes at the services' own intervals)"
scenario() { "$scripts/../tests/scenario/run-scenario.sh" "$build" "$build/scenario" | sed 's/^/  /'; }
part "two devices paired and failing over" scenario

echo
echo "== summary"
for r in "${results[@]}"; do echo "  $r"; done
total=$(($(date +%s) - started))
echo "  total time: $((total / 60)) min $((total % 60)) s${BOARD_RUN_STARTED:+ (package install and build included)}"
echo "  pictures: $(cd "$build" && pwd)/panelapp-screenshots, $(cd "$build" && pwd)/panelapp-screenshots-model-16,"
echo "            $(cd "$build" && pwd)/scenario/pictures"
for r in "${results[@]}"; do
  case $r in FAILED*) exit 1 ;; esac
done
