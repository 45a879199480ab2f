# Sourced by the scripts that run the suite's programs on an emulated board
# (inside boardemu-nsrun, BOARDEMU_TREE set): the program folder as an
# install lays it out, and boardlinkd and guardservice started as root from
# inside the board tree. The daemons' pids are in `pids`; stop_all ends them
# and waits for them; stop_all_at_exit calls it at the caller's end.
#   source scripts/lib/board-services.sh
#   lay_out_programs SOURCE BUILD BOARD
#   start_services BUILD BOARD
#   desktop_folders BOARD

source "$(dirname "${BASH_SOURCE[0]}")/stop-signals.sh"

pids=()
# Asks each to end and waits for it (a sanitized daemon takes a moment to
# close), a minute at most in all, so none is cut off by the end of the
# caller's namespaces; what is left after that is killed. A second SIGINT
# (boardemu-nsrun passes Ctrl-C's on as well) does not cut the wait short.
stop_all() {
  local p turns=0
  trap '' INT
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do
    while kill -0 "$p" 2>/dev/null && [ $turns -lt 600 ]; do
      sleep 0.1
      turns=$((turns + 1))
    done
    kill -KILL "$p" 2>/dev/null || true
  done
}

# Traps stop_all at the shell's exit. Ctrl-C reaches this shell more than
# once (the terminal's and the copies boardemu-nsrun passes on, a moment
# apart): untrapped, a later one killed the shell while its exit trap was
# just starting, the namespace went down and the daemons with it, unstopped.
# The first signal now ends the shell through stop_all, with the status
# that names it (130 Ctrl-C, 143 SIGTERM, 129 a hangup); later ones are
# ignored.
exit_once() {
  trap "" INT TERM HUP
  exit "$1"
}
stop_all_at_exit() {
  trap stop_all EXIT
  on_stop_signals exit_once
}

# The Qt programs' folder, the desktop user's files owned by uid 65534; the
# firewall script an empty one (the board's own is not run here).
lay_out_programs() {
  local source=$1 build=$2 board=$3
  local apps=$board/usr/lib/Brivanta/apps
  "$build/app/data/panelapp-program-folder" "$board" 65534 65534
  mkdir -p "$apps/logs"
  cp "$source/service/config/KybPlayerFailover.xml" "$apps/"
  install -m 0644 /dev/null "$apps/firewall.sh"
}

# boardlinkd, then guardservice once the bridge takes registrations
# (guardservice asks it whether the board model is supported where the
# firmware does not say). Their standard error goes to BOARD/.emu.
start_services() {
  local build=$1 board=$2
  local apps=$board/usr/lib/Brivanta/apps
  # libboardlink reads ./config.xml: the board's folder is the working one.
  (cd "$board" && exec "$build/boardlink/boardlinkd" 2>"$board/.emu/boardlinkd.stderr") &
  pids+=($!)
  for _ in $(seq 600); do
    grep -qF '[boardlinkd] : enter onStart' "$board/var/log/brivanta/log.txt" 2>/dev/null && break
    sleep 0.1
  done
  # guardservice stops in order (its watchdog off) on SIGTERM only: Ctrl-C
  # at a terminal and a closed terminal's hangup go to the whole process
  # group, so it ignores SIGINT and SIGHUP and the caller's stop_all ends it.
  (trap '' INT HUP && cd "$board" && exec "$build/service/guardservice" 2>"$board/.emu/guardservice.stderr") &
  pids+=($!)
  for _ in $(seq 600); do
    grep -q ' :: End$' "$apps"/logs/*.txt 2>/dev/null && break
    sleep 0.1
  done
}

# What the desktop user (uid 65534) writes: the log folder (the service's)
# and a temporary and a runtime folder in the tree (the advanced settings
# are the service's alone).
desktop_folders() {
  local board=$1
  local apps=$board/usr/lib/Brivanta/apps
  chmod 1777 "$apps/logs"
  mkdir -p "$board/tmp/run"
  chown -R 65534:65534 "$board/tmp"
  chmod 700 "$board/tmp/run"
}
