#!/usr/bin/env bash
# A checkout below a folder other users may not enter, as a root user's
# clone in its 0700 home is: the parts of ./dev.sh run that run a program of
# the checkout as uid 65534 (boardlinkd's reader, panelapp) still run it. Runs itself again inside boardemu-nsrun, whose
# private mounts show the checkout at a path below a 0700 folder.
#   run-private-checkout-test.sh SOURCE BUILD
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
case $build in
  "$src"/*) ;;
  *) echo "the build folder must lie in the checkout" >&2; exit 2 ;;
esac

if [ "${3:-}" != --inside ]; then
  exec "$build/emu/boardemu-nsrun" "$0" "$src" "$build" --inside
fi

home=$(mktemp -d)
trap 'umount -l "$home/clone" 2>/dev/null; rm -rf "$home"' EXIT
mkdir "$home/clone"
chmod 700 "$home"
mount --bind "$src" "$home/clone"
private_build=$home/clone/${build#"$src"/}
if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$private_build/boardlink/boardlink-read"; then
  echo "uid 65534 reaches the private checkout: the test shows nothing" >&2
  exit 1
fi

failed=0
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
if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$private_build/boardlink/boardlink-read"; then
  echo "FAILED: the demo opened the 0700 folder beyond its own namespace"
  failed=1
fi
exit "$failed"
