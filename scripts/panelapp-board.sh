# Sourced by the scripts that run panelapp on an emulated board (inside
# boardemu-nsrun, BOARDEMU_TREE set): lays out the programs' folder as an
# install does, starts boardlinkd and guardservice as root and hands the
# desktop user (uid 65534) its files. Each started process is added to
# `pids`; `stop_all` ends them (the caller calls stop_all_at_exit).
#   panelapp_board_up SOURCE BUILD BOARD
source "$(dirname "${BASH_SOURCE[0]}")/lib/board-services.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib/desktop-user-reach.sh"

panelapp_board_up() {
  local source=$1 build=$2 board=$3
  local apps=$board/usr/lib/Brivanta/apps
  reach_for_desktop_user "$source" "$build" "$board"
  lay_out_programs "$source" "$build" "$board"
  # Show at start on, watchdog on with a short timeout, failover on.
  echo '<AdvancedSetting AlwaysShow="1" EnableWDT="1" TimeOutValue="30" PlayerFailOverValue="1" ApplicationPath=""/>' \
    >"$apps/Advanced.settings.xml"
  start_services "$build" "$board"
  echo "  guardservice started"
  desktop_folders "$board"
}
