#!/usr/bin/env bash
# A checkout below a folder other users may not enter, as a root user's
# clone in its 0700 home is: what runs a program of the checkout as uid
# 65534 still runs it. Runs itself again inside boardemu-nsrun, whose
# private mounts show the checkout at a path below a 0700 folder.
#   run-private-checkout-test.sh SOURCE BUILD
#       the parts of ./dev.sh run that do (boardlinkd's reader, panelapp's
#       pages), a test program that starts one as that user from the paths
#       it was built with (the LED end-to-end test), and the refusals of a
#       checkout that is itself closed (the demos, ./dev.sh before it
#       installs or builds anything)
#   run-private-checkout-test.sh SOURCE BUILD scenario OUT
#       the two-device scenario (device A's panelapp), its out folder OUT
#       in the build
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
case $build in
  "$src"/*) ;;
  *) echo "the build folder must lie in the checkout" >&2; exit 2 ;;
esac
part=${3:-demos}
case $part in
  demos) [ $# -le 3 ] || { echo "demos takes no more words" >&2; exit 2; } ;;
  scenario) [ $# = 4 ] && [ "${4#"$build"/}" != "$4" ] || { echo "scenario OUT: OUT in the build" >&2; exit 2; } ;;
  --inside) ;;
  *) echo "no part '$part': demos or scenario" >&2; exit 2 ;;
esac

if [ "$part" != --inside ]; then
  # Root's queue room for the whole run, taken once before its bound starts
  # (the demos' three, the scenario's four); the parts inside use it.
  slots=3
  [ "$part" = demos ] || slots=4
  exec "$build/emu/boardemu-nsrun" --queue-room "$slots" "$0" "$src" "$build" --inside "${@:3}"
fi
part=${4:-demos}
as_desktop_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

home=$(mktemp -d)
trap 'umount -l "$home/clone" 2>/dev/null; rm -rf "$home"' EXIT
mkdir "$home/clone"
chmod 700 "$home"
mount --bind "$src" "$home/clone"
private_build=$home/clone/${build#"$src"/}
if as_desktop_user test -x "$private_build/boardlink/boardlink-read"; then
  echo "uid 65534 reaches the private checkout: the test shows nothing" >&2
  exit 1
fi
failed=0

if [ "$part" = scenario ]; then
  out=$home/clone/${5#"$src"/}
  status=0
  "$home/clone/tests/scenario/run-scenario.sh" "$private_build" "$out" || status=$?
  echo "(the checkout was seen at $home/clone: its pictures are in ${5}/pictures)"
  as_desktop_user test -x "$private_build/boardlink/boardlink-read" &&
    { echo "FAILED: the scenario opened the 0700 folder beyond its own namespace"; status=1; }
  exit "$status"
fi

# The cover is a mount: never made outside boardemu-nsrun's namespaces
# (here, where this test's own namespace does not say it is one).
out=$home/outside.out
status=0
BOARDEMU_PRIVATE_NET_NS= bash -c 'source "$1/scripts/lib/desktop-user-reach.sh" && reach_for_desktop_user "$2"' \
  _ "$src" "$home/clone" >"$out" 2>&1 || status=$?
if [ "$status" != 0 ] && grep -qF "not inside boardemu-nsrun" "$out" && ! grep -q '^board-reach ' /proc/self/mounts; then
  echo "ok: the checkout is not opened outside boardemu-nsrun's namespaces"
else
  echo "FAILED: opening the checkout outside boardemu-nsrun (status $status): $(cat "$out")"
  failed=1
fi
# Nor where its mounts would show in other namespaces (the host's are
# shared; a caller that names its own network namespace is not believed).
# The shared root is this throwaway namespace's own peer group.
status=0
unshare -m --propagation private bash -c \
  'mount --make-shared / && source "$1/scripts/lib/desktop-user-reach.sh" && reach_for_desktop_user "$2" &&
   echo "mounted: $(grep -c "^board-reach " /proc/self/mounts)"' \
  _ "$src" "$home/clone" >"$out" 2>&1 || status=$?
if [ "$status" != 0 ] && grep -qF "mounts would show in other namespaces" "$out"; then
  echo "ok: the checkout is not opened in a namespace whose mounts are shared"
else
  echo "FAILED: opening the checkout in a namespace with shared mounts (status $status): $(cat "$out")"
  failed=1
fi
# A closed folder whose name has a space, with a folder another user made
# at the name's first word: that one is never covered.
spaced="/dev/shm/board reach"
mkdir -p "$spaced/clone" /dev/shm/board
chown 65534:65534 /dev/shm/board
chmod 700 "$spaced"
status=0
unshare -m --propagation private bash -c \
  'mount --bind "$2" "$3" && source "$1/scripts/lib/desktop-user-reach.sh" && reach_for_desktop_user "$3" &&
   ! grep -q "^board-reach /dev/shm/board " /proc/self/mounts &&
   setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$3/${4#"$1"/}/boardlink/boardlink-read"' \
  _ "$src" "$src" "$spaced/clone" "$build" >"$out" 2>&1 || status=$?
if [ "$status" = 0 ]; then
  echo "ok: a checkout below a closed folder with a space in its name is opened, nothing else covered"
else
  echo "FAILED: a checkout below '$spaced' (status $status): $(cat "$out")"
  failed=1
fi
# Refused there, the hint's command names that one folder when pasted.
mkdir -m 700 "$spaced/closed clone"
chmod 755 "$spaced"
status=0
bash -c 'source "$1/scripts/lib/desktop-user-reach.sh" && reach_for_desktop_user "$2"' \
  _ "$src" "$spaced/closed clone" >"$out" 2>&1 || status=$?
hint=$(sed -n "s/.*allow it with 'chmod o+x \(.*\)', or clone.*/\1/p" "$out")
words=()
[ -z "$hint" ] || eval "words=($hint)"
if [ "$status" != 0 ] && [ "${#words[@]}" = 1 ] && [ "${words[0]}" = "$spaced/closed clone" ]; then
  echo "ok: the hint for a closed folder with a space in its name names that folder"
else
  echo "FAILED: the hint for '$spaced/closed clone' (status $status, words: ${words[*]}): $(cat "$out")"
  failed=1
fi
rm -rf "$spaced" /dev/shm/board

out=$home/boardlinkd-demo.out
if "$home/clone/scripts/boardlinkd-demo.sh" "$private_build" >"$out" 2>&1 &&
  grep -q 'registration with boardlinkd: result 1, ready yes' "$out" &&
  grep -q 'boardstr get manufacturer -> ' "$out"; then
  echo "ok: boardlinkd's demo reads the board as uid 65534"
else
  echo "FAILED: boardlinkd's demo from a checkout in a 0700 folder:"
  sed 's/^/    /' "$out"
  failed=1
fi
out=$home/panelapp-demo.out
if DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus \
  "$home/clone/scripts/panelapp-demo.sh" "$private_build" >"$out" 2>&1 &&
  [ -s "$private_build/panelapp-screenshots/hwinfo.png" ]; then
  echo "ok: panelapp's demo walks its pages as uid 65534"
else
  echo "FAILED: panelapp's demo from a checkout in a 0700 folder:"
  sed 's/^/    /' "$out"
  failed=1
fi
# Outside the demos' namespaces nothing was opened.
if as_desktop_user test -x "$private_build/boardlink/boardlink-read"; then
  echo "FAILED: the demo opened the 0700 folder beyond its own namespace"
  failed=1
fi

# A checkout that is itself closed, below the closed home: a folder of the
# checkout's scripts and build on a file system of its own, mode 0700.
closed=$home/closed
mkdir "$closed"
mount -t tmpfs -o mode=0700,size=1m board-closed-checkout "$closed"
mkdir -p "$closed/scripts" "$closed/${build#"$src"/}"
touch "$closed/dev.sh"
mount --bind "$src/scripts" "$closed/scripts"
mount --bind "$src/dev.sh" "$closed/dev.sh"
mount --bind "$build" "$closed/${build#"$src"/}"
hint="'chmod o+x $closed'"
out=$home/closed-demo.out
status=0
"$closed/scripts/boardlinkd-demo.sh" "$closed/${build#"$src"/}" >"$out" 2>&1 || status=$?
if [ "$status" != 0 ] && grep -qF "uid 65534 may not enter $closed (mode 700): allow it with $hint" "$out"; then
  echo "ok: a closed checkout below a closed home is refused with the chmod hint"
else
  echo "FAILED: boardlinkd's demo from a closed checkout below a closed home (status $status):"
  sed 's/^/    /' "$out"
  failed=1
fi
# ./dev.sh says so before anything: nothing installed, built or logged.
out=$home/closed-dev.out
status=0
(cd "$closed" && ./dev.sh run) >"$out" 2>&1 </dev/null || status=$?
if [ "$status" = 1 ] && grep -qF "allow it with $hint" "$out" && [ ! -e "$closed/logs" ]; then
  echo "ok: ./dev.sh run refuses a closed checkout before it installs or builds"
else
  echo "FAILED: ./dev.sh run from a closed checkout (status $status):"
  sed 's/^/    /' "$out"
  failed=1
fi
umount -l "$closed"

# A test program with the paths of its build compiled in: the checkout's own
# folder shown below a 0700 one in this namespace, where the test runs as
# ctest runs it (reach-and-run.sh opens it again for its namespace).
parent=${src%/*}
tmp=$(cd -P "${TMPDIR:-/tmp}" && pwd)
if [ -z "$parent" ]; then
  echo "skipped: the checkout lies in / (no folder above it to close)"
elif case "$tmp/" in "$parent"/*) true ;; *) false ;; esac; then
  # Closing it would hide this test's own folders and the LED test's boards.
  echo "skipped: the checkout lies in the temporary folder $tmp (closing $parent would hide the test's own files)"
else
  keep=$(mktemp -d /dev/shm/board-closed.XXXXXX)
  mount --rbind "$parent" "$keep"
  mount -t tmpfs -o mode=0700,size=1m board-closed-parent "$parent"
  mkdir -p "$src"
  mount --rbind "$keep/${src##*/}" "$src"
  umount -l "$keep"
  rmdir "$keep"
  led=$build/app/src/RemoteServerMonitor/panelapp_servermonitor_tab_e2e_tests
  out=$home/led.out
  if as_desktop_user test -x "$build/app/src/RemoteServerMonitor/servermonitor_tab_led_probe"; then
    echo "FAILED: uid 65534 reaches the checkout below the closed folder: the LED test shows nothing"
    failed=1
  elif QT_QPA_PLATFORM=offscreen "$build/emu/boardemu-nsrun" --queue-room 1 "$src/scripts/lib/reach-and-run.sh" \
    "$src" "$build" "$led" >"$out" 2>&1 && grep -q '^\[  PASSED  \] 1 test' "$out"; then
    echo "ok: the LED end-to-end test starts its probe as uid 65534"
  else
    echo "FAILED: the LED end-to-end test below a closed folder:"
    tail -n 30 "$out" | sed 's/^/    /'
    failed=1
  fi
fi
exit "$failed"
