# Sourced by the scripts that show a window of a program on an emulated
# board (scripts/try.sh, tests/scenario/run-scenario.sh). The program runs
# in namespaces of its own: a private network (a display over TCP, as
# ssh -X gives, is out of reach) and, for pairingtool's host PC, another
# host name (a display's key filed under this machine's name no longer
# matches).
#   source scripts/lib/x-display.sh
#   display_for_board BUILD KEYFILE WHO
#   hand_display_key KEYFILE; exec boardemu-nsrun ...   then, inside:
#   take_display_key
# A display without the key (none given, or not this machine's) is left to
# scripts/lib/virtual-x.sh, a virtual X server of the program's own.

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

# The group that may read a display's key, and no account else: the desktop
# program is started with it as its own group (setpriv --regid), so other
# processes of its user (uid 65534, which many daemons share) cannot read
# the key, not even through /proc/PID/root of the program, nor trace the
# program to read it from its memory (the kernel lets only a process of the
# same user and group do that). No Debian account or package has this
# group.
display_key_group=65533

# Inside boardemu-nsrun: the key handed on descriptor 3 into this mount
# namespace's own /dev/shm (boardemu-nsrun's, seen by no other namespace
# and gone with this one), readable by root and display_key_group alone,
# and XAUTHORITY names it. Nothing without a key handed.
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
  chown "0:$display_key_group" "$XAUTHORITY"
  chmod 440 "$XAUTHORITY"
}
