#!/usr/bin/env bash
# What an install of a build holds, as a board image gets it:
#   tests/install/check-tree.sh BUILD ROOT
# ROOT is the DESTDIR BUILD was installed into. Checks each of the suite's
# libraries with its soname link, the programs, the units, the schemas, the
# default copies of the settings files and the desktop entry, and that
# nothing of the tests or of the emulator went in. Each check that fails is
# named on a FAILED line; the exit status is their count.
set -euo pipefail
build=$1
root=$2
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
libdir=$root$prefix/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
programs=$root/usr/lib/Brivanta
apps=$programs/apps
sbin=$root$prefix/sbin
bin=$root$prefix/bin

for lib in boardio boardmgr boardlink eapi hdmictl wdtctl QtService boardschema; do
  file=$(ls "$libdir"/lib$lib.so.*.* 2>/dev/null | head -n 1 || true)
  if [ -z "$file" ]; then
    fail "lib$lib is not installed"
    continue
  fi
  soname=$(readelf -d "$file" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [ -n "$soname" ] && [ -L "$libdir/$soname" ] || fail "lib$lib has no soname link ($soname)"
done
for f in "$sbin/boardctld" "$sbin/boardlinkd" "$bin/boardlink-read" "$programs/sender" "$apps/guardservice" \
  "$apps/panelapp" "$apps/pairingtool" "$libdir/boardschema-check"; do
  [ -x "$f" ] || fail "program ${f#"$root"} is not installed"
done
for f in boardlinkd.service guardservice.service teskhwioctrl.service; do
  [ -n "$(find "$root" -path "*/systemd/system/$f")" ] || fail "unit $f is not installed"
done
for f in "$apps"/config/advanced-settings-schema-definition.xsd "$apps"/config/Image-Setting-schema-definition.xsd \
  "$apps"/WatchDogTimer.data.xml "$apps"/ServerMontoringDataFile.xml "$apps"/firewall.sh \
  "$apps"/WatchDogTimer.data.xml.copy "$apps"/ServerMontoringDataFile.xml.copy \
  "$apps"/WatchDogTimer.data.xml.lock \
  "$root"/etc/xdg/autostart/panelapp.desktop; do
  [ -f "$f" ] || fail "${f#"$root"} is not installed"
done
# The lock files only root and the desktop operator (or the group) may open.
for f in "$apps"/WatchDogTimer.data.xml.lock; do
  [ "$(stat -c %a "$f" 2>/dev/null)" = 660 ] || fail "${f#"$root"} is not mode 0660"
done
# The advanced settings have one writer, the service, which replaces them
# whole: no lock file of theirs is installed.
[ ! -e "$apps"/Advanced.settings.xml.lock ] || fail "${apps#"$root"}/Advanced.settings.xml.lock is installed"
# Nothing of the tests or the emulator's tools goes onto a board.
for f in scenario_device scenario_host servermonitor_peer failover_pair_probe boardemu boardemu-nsrun \
  panelapp-program-folder 'libemu*' '*_tests' '*_bench'; do
  [ -z "$(find "$root" -name "$f")" ] || fail "test or emulator file $f is installed"
done
# A build without the emulator has none of it compiled in: no installed
# file names the variable that selects it.
if grep -qx 'BOARD_EMULATION:BOOL=OFF' "$build/CMakeCache.txt"; then
  holders=$(grep -rlsF BOARDEMU_TREE "$root" || true)
  [ -z "$holders" ] || fail "the emulator is compiled into ${holders//$'\n'/, }"
fi
exit "$failures"
