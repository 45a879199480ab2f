# Sourced by the scripts that run panelapp on an emulated board (inside
# boardemu-nsrun, BOARDEMU_TREE set): lays out the programs' folder as an
# install does, starts boardlinkd and guardservice as root and hands the
# desktop user (uid 65534) its files. Each started process is added to
# `pids`; `stop_all` ends them (the caller traps it on EXIT).
#   panelapp_board_up SOURCE BUILD BOARD
pids=()
stop_all() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; }

panelapp_board_up() {
  local source=$1 build=$2 board=$3
  local apps=$board/usr/lib/Brivanta/apps
  # The programs' folder as an install lays it out, the desktop user's files
  # owned by uid 65534.
  "$build/app/data/panelapp-program-folder" "$board" 65534 65534
  mkdir -p "$apps/logs"
  cp "$source/service/config/KybPlayerFailover.xml" "$apps/"
  install -m 0644 /dev/null "$apps/firewall.sh"
  # Show at start on, watchdog on with a short timeout, failover on.
  echo '<AdvancedSetting AlwaysShow="1" EnableWDT="1" TimeOutValue="30" PlayerFailOverValue="1" ApplicationPath=""/>' \
    >"$apps/Advanced.settings.xml"

  # libboardlink reads ./config.xml: the board's folder is the working one.
  (cd "$board" && exec "$build/boardlink/boardlinkd" 2>"$board/.emu/boardlinkd.stderr") &
  pids+=($!)
  # guardservice asks the bridge whether the board model is supported (where
  # the firmware does not say), so the bridge takes registrations first.
  for _ in $(seq 100); do
    grep -qF '[boardlinkd] : enter onStart' "$board/var/log/brivanta/log.txt" 2>/dev/null && break
    sleep 0.1
  done
  (cd "$board" && exec "$build/service/guardservice" 2>"$board/.emu/guardservice.stderr") &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q ' :: End$' "$apps"/logs/*.txt 2>/dev/null && break
    sleep 0.1
  done
  echo "  guardservice started"
  # The log folder is the service's; panelapp's settings and files are written
  # by the desktop user.
  chmod 1777 "$apps/logs"
  chmod a+rw "$apps/Advanced.settings.xml"
  mkdir -p "$board/tmp/run"
  chown -R 65534:65534 "$board/tmp"
  chmod 700 "$board/tmp/run"
}
