# Sourced by the scripts that show a window of a program on an emulated
# board (scripts/try.sh, tests/scenario/run-scenario.sh --by-hand). The
# program runs in namespaces of its own: a private network (a display over
# TCP, as ssh -X gives, is out of reach) and, for pairingtool's host PC,
# another host name (a display's key filed under this machine's name no
# longer matches).
#   source scripts/lib/x-display.sh
#   display_for_board BUILD KEYFILE WHO
# True when $DISPLAY names a display of this machine that a program in such
# namespaces can open with the key left in KEYFILE: this display's keys,
# filed for any host name (the wildcard family). Otherwise false, with one
# line saying why WHO runs under a virtual X server instead.
display_for_board() {
  local build=$1 key=$2 who=$3
  case ${DISPLAY:-} in
    "") return 1 ;;
    :* | unix:*) ;;
    *)
      echo "$who cannot reach DISPLAY=$DISPLAY (a display over the network) from the board's" \
        "private network; it runs under a virtual X server instead"
      return 1
      ;;
  esac
  mkdir -p "$(dirname "$key")"
  rm -f "$key"
  # The display's key is a secret: its owner's alone.
  (umask 077 && touch "$key")
  # Each key's first field is its address family: ffff matches any host.
  xauth nlist "$DISPLAY" 2>/dev/null | sed 's/^..../ffff/' | xauth -q -f "$key" nmerge - 2>/dev/null || true
  # Opened as the program will open it: in namespaces of its own, under
  # another host name, with that key alone.
  local reached=0
  if command -v xdpyinfo >/dev/null; then
    XAUTHORITY=$key timeout 20 "$build/emu/boardemu-nsrun" --uts --hostname board-display-check \
      xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || reached=$?
  else
    # Without an X client to ask (x11-utils), the display's socket at least.
    local number=${DISPLAY#*:}
    [ -S "/tmp/.X11-unix/X${number%%.*}" ] || reached=1
  fi
  if [ "$reached" != 0 ]; then
    echo "$who cannot open DISPLAY=$DISPLAY from the board's namespaces (no such display, or it" \
      "refuses this machine's key for it); it runs under a virtual X server instead"
    return 1
  fi
}

# A virtual X server for a program that a person stops with Ctrl-C: in a
# session of its own, so the terminal's SIGINT does not reach it and the
# program ends through its own release with its display still there. Sets
# `virtual_display` (":N") and `virtual_x_pid`; stop_virtual_x ends it, last.
#   start_virtual_x FOLDER    # FOLDER holds the display-number file
start_virtual_x() {
  local number_file=$1/.virtual-x-display
  rm -f "$number_file"
  # No access control: the program may run under another host name.
  setsid Xvfb -displayfd 3 -screen 0 1366x728x24 -ac -nolisten tcp 3>"$number_file" </dev/null >/dev/null 2>&1 &
  virtual_x_pid=$!
  local turns=0
  until grep -qx '[0-9][0-9]*' "$number_file" 2>/dev/null; do
    if ! kill -0 "$virtual_x_pid" 2>/dev/null || [ $turns -ge 300 ]; then
      echo "the virtual X server did not start" >&2
      stop_virtual_x
      return 1
    fi
    turns=$((turns + 1))
    sleep 0.1
  done
  virtual_display=:$(cat "$number_file")
}

stop_virtual_x() {
  [ -n "${virtual_x_pid:-}" ] || return 0
  kill -TERM "$virtual_x_pid" 2>/dev/null || true
  wait "$virtual_x_pid" 2>/dev/null || true
  virtual_x_pid=
}
