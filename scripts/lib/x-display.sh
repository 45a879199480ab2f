# Sourced by the scripts that show a window of a program on an emulated
# board (scripts/try.sh, tests/scenario/run-scenario.sh). The program runs
# in namespaces of its own: a private network (a display over TCP, as
# ssh -X gives, is out of reach) and, for pairingtool's host PC, another
# host name (a display's key filed under this machine's name no longer
# matches).
#   source scripts/lib/x-display.sh
#   display_for_board BUILD KEYFILE WHO
#   hand_display_key KEYFILE; exec boardemu-nsrun ...   then, inside:
#   take_display_key OWNER
#   run_under_virtual_x FOLDER COMMAND...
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
  # Without an X client to ask, nothing tells a display that refuses the
  # key from one that takes it.
  if ! command -v xdpyinfo >/dev/null; then
    rm -f "$key"
    echo "$who cannot tell whether DISPLAY=$DISPLAY opens from the board's namespaces (xdpyinfo, of" \
      "Debian's x11-utils, is not installed); it runs under a virtual X server instead"
    return 1
  fi
  local reached=0
  XAUTHORITY=$key timeout 20 "$build/emu/boardemu-nsrun" --uts --hostname board-display-check \
    xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || reached=$?
  if [ "$reached" != 0 ]; then
    rm -f "$key"
    echo "$who cannot open DISPLAY=$DISPLAY from the board's namespaces (no such display, or it" \
      "refuses this machine's key for it); it runs under a virtual X server instead"
    return 1
  fi
}

# The key display_for_board left in KEYFILE, handed to the board's
# namespaces on descriptor 3 alone: the file is removed at once, so no copy
# of the operator's key lies on disk for others (nor after the try, however
# it ends).
hand_display_key() {
  exec 3<"$1"
  rm -f "$1"
  export BOARD_DISPLAY_KEY_FD=3
}

# Inside boardemu-nsrun: the key handed on descriptor 3 into this mount
# namespace's own /dev/shm (boardemu-nsrun's, seen by no other namespace
# and gone with this one), readable by OWNER (a uid) alone, and XAUTHORITY
# names it. Nothing without a key handed.
take_display_key() {
  [ "${BOARD_DISPLAY_KEY_FD:-}" = 3 ] || return 0
  unset BOARD_DISPLAY_KEY_FD
  # Never the host's /dev/shm.
  if [ "$(stat -L -c %i /proc/self/ns/net)" != "${BOARDEMU_PRIVATE_NET_NS:-}" ]; then
    echo "take_display_key: not inside boardemu-nsrun" >&2
    return 1
  fi
  export XAUTHORITY=/dev/shm/display-key
  (umask 077 && cat <&3 >"$XAUTHORITY")
  exec 3<&-
  chown "$1:$1" "$XAUTHORITY"
  chmod 400 "$XAUTHORITY"
}

# A virtual X server for a program that a person stops with Ctrl-C: in a
# session of its own, so the terminal's SIGINT does not reach it and the
# program ends through its own release with its display still there. Sets
# `virtual_display` (":N", also written to FOLDER/.virtual-x-display) and
# `virtual_x_pid`; stop_virtual_x ends it, last.
#   start_virtual_x FOLDER
# The number is the first that no server holds here (neither its lock nor
# its socket file is there), given to Xvfb, which takes its lock and stops
# if another server took it meanwhile. Left to pick one itself
# (-displayfd), Xvfb takes no lock and, in a network namespace of its own
# (the scenario's), replaced a live server's socket file with its own.
start_virtual_x() {
  local number_file=$1/.virtual-x-display n=0
  rm -f "$number_file"
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # No access control: the program may run under another host name.
  setsid Xvfb ":$n" -screen 0 1366x728x24 -ac -nolisten tcp </dev/null >/dev/null 2>&1 &
  virtual_x_pid=$!
  local turns=0
  # Up once its socket is there under its own lock.
  until [ -S "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$virtual_x_pid" ]; do
    if ! kill -0 "$virtual_x_pid" 2>/dev/null || [ $turns -ge 300 ]; then
      echo "the virtual X server did not start" >&2
      stop_virtual_x
      return 1
    fi
    turns=$((turns + 1))
    sleep 0.1
  done
  virtual_display=:$n
  echo "$n" >"$number_file"
}

stop_virtual_x() {
  [ -n "${virtual_x_pid:-}" ] || return 0
  kill -TERM "$virtual_x_pid" 2>/dev/null || true
  wait "$virtual_x_pid" 2>/dev/null || true
  virtual_x_pid=
}

# Runs COMMAND with DISPLAY on a virtual X server of its own
# (start_virtual_x, FOLDER holding its number), which is stopped after
# COMMAND has ended, however the caller ends. COMMAND runs in the background
# so that this shell acts on a signal while it runs (bash runs a trap only
# after a command in the foreground has ended), and sets its own SIGINT
# handling (boardemu-nsrun does: a background command starts with it
# ignored). Ctrl-C reaches COMMAND from the terminal. A closed terminal's
# hangup reaches the whole process group from the shell that leads the
# terminal's session; where the caller leads it (a terminal started with the
# try as its command), the caller alone hears it and passes it on, once, to
# the process group it leads (to none where it leads none: a script's group
# that runs it as one of its commands is not its to hang up).
run_under_virtual_x() {
  local folder=$1 child status
  shift
  trap stop_virtual_x EXIT
  start_virtual_x "$folder" || return 1
  DISPLAY=$virtual_display "$@" &
  child=$!
  trap : INT
  trap 'trap : HUP; kill -HUP -- "-$BASHPID" 2>/dev/null' HUP
  while :; do
    status=0
    wait "$child" || status=$?
    kill -0 "$child" 2>/dev/null || return "$status"
  done
}
