#!/usr/bin/env bash
# Runs a command on a virtual X server that belongs to it alone (the tries,
# the panelapp demo and benchmark, the scenario, the panelapp_run tests):
#   scripts/lib/virtual-x.sh GID COMMAND...
# COMMAND runs with DISPLAY and XAUTHORITY naming an X server of 1366 x 728
# that ends after COMMAND has ended, however this script is stopped:
# - Ctrl-C reaches COMMAND from the terminal (started in the background, it
#   begins with it ignored: boardemu-nsrun, the tries' and demos' COMMAND,
#   takes it back); SIGTERM, or the hangup of a
#   closed terminal (which only a session's leader hears), is passed on to
#   COMMAND as SIGTERM, its own stop. The X server, in a session of its own,
#   hears neither and is stopped once COMMAND has ended (at once, should
#   this script be killed).
# - The X server listens on no TCP port. Its socket file lies in a
#   /tmp/.X11-unix of this run's own mount namespace, where it replaces no
#   other server's (COMMAND's namespaces, boardemu-nsrun's, are made below
#   this one and see it); Xvfb picks the number itself (-displayfd), the
#   first whose abstract socket is free in this network namespace, so tries
#   started together each get theirs and no client here reaches another
#   server by that name.
# - It asks for a key, in that folder too, filed for any host name (the
#   programs run under other host names), readable by root and group GID
#   alone (the desktop program's: display_key_group of
#   scripts/lib/x-display.sh, which the tries start it in). Nothing of it
#   is left on disk.
# The status is COMMAND's; 1 when the X server did not start.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/stop-signals.sh"

if [ "${1:-}" != --own-mounts ]; then
  [ $# -ge 2 ] || {
    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
  }
  mkdir -p -m 1777 /tmp/.X11-unix
  exec unshare -m --propagation private "$0" --own-mounts "$@"
fi
group=$2
shift 2
folder=/tmp/.X11-unix
mount -t tmpfs -o mode=1777,size=1m virtual-x "$folder"
key=$folder/.key
(umask 077 && : >"$key")
# One key for any host and any display number: family ffff, no address and
# no number.
echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n') 0010 $(mcookie)" |
  xauth -q -f "$key" nmerge -
chown "0:$group" "$key"
chmod 440 "$key"

server=
stop_server() {
  [ -n "$server" ] || return 0
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
}
trap stop_server EXIT
# A stop while the server starts ends this script (and the server, above),
# with the status that names it.
on_stop_signals exit
# Its parent's death stops it too (a SIGKILL to this script, or to its
# process group, which the server's own session lies outside of).
setpriv --pdeathsig TERM setsid Xvfb -displayfd 3 -auth "$key" -screen 0 1366x728x24 -nolisten tcp \
  3>"$folder/.number" </dev/null >"$folder/.log" 2>&1 &
server=$!
turns=0
until grep -qx '[0-9][0-9]*' "$folder/.number"; do
  if ! kill -0 "$server" 2>/dev/null || [ $turns -ge 300 ]; then
    echo "the virtual X server did not start: $(tail -n 3 "$folder/.log" | paste -sd ' ')" >&2
    exit 1
  fi
  turns=$((turns + 1))
  sleep 0.1
done

DISPLAY=:$(cat "$folder/.number") XAUTHORITY=$key "$@" &
child=$!
trap : INT
trap 'kill -TERM "$child" 2>/dev/null || true' TERM HUP
# COMMAND runs in the background so that this shell acts on a signal while
# it runs (bash runs a trap only after a command in the foreground ended).
while :; do
  status=0
  wait "$child" || status=$?
  kill -0 "$child" 2>/dev/null || exit "$status"
done
