#!/usr/bin/env bash
# The installed tree as a board image gets it:
#   tests/install/run-install-test.sh CMAKE BUILD OUT
# Installs BUILD into OUT/root (DESTDIR), checks the tree is complete, then
# starts each installed daemon and program from there on an emulated
# failover board (OUT/board, strict mode) inside private namespaces, with no
# library path but what the installed programs carry, and checks each comes
# up, and that scripts/runtime-packages.sh names the package of every
# library they loaded. Every check that fails is named; the exit status is
# the count.
set -euo pipefail
cmake=$1
build=$(cd "$2" && pwd)
out=$3

if [ "${4:-}" != --inside ]; then
  rm -rf "$out"
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  DESTDIR=$out/root "$cmake" --install "$build" >"$out/install.log"
  "$build/emu/boardemu" create "$out/board" failover >/dev/null
  # Four of root's machine-wide queue slots: the bridge's and the control
  # daemon's, and the two of a bridge client (boardlink-read, then panelapp),
  # all root's here.
  exec "$build/emu/boardemu-nsrun" --pid --queue-room 4 "$0" "$cmake" "$build" "$out" --inside
fi

root=$out/root
board=$out/board
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
unset LD_LIBRARY_PATH
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
libdir=$root$prefix/$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
programs=$root/usr/lib/Brivanta
apps=$programs/apps
sbin=$root$prefix/sbin
bin=$root$prefix/bin

# --- the tree (tests/install/check-tree.sh says what it holds).
tree_failures=0
"$(dirname "$0")/check-tree.sh" "$build" "$root" || tree_failures=$?
failures=$((failures + tree_failures))

# --- every program's command line: --help on standard output, an unknown
# option refused on standard error, both before anything starts.
export BOARDEMU_TREE=$board
for p in "$sbin/boardctld" "$sbin/boardlinkd" "$apps/guardservice" "$apps/panelapp" "$apps/pairingtool" \
  "$programs/sender" "$bin/boardlink-read" "$libdir/boardschema-check"; do
  name=$(basename "$p")
  status=0
  "$p" --help >"$out/help.out" 2>"$out/help.err" || status=$?
  { [ "$status" = 0 ] && grep -q "^usage: $name" "$out/help.out" && [ ! -s "$out/help.err" ]; } ||
    fail "$name --help: status $status, $(head -c 200 "$out/help.err")"
  status=0
  "$p" --no-such-option >"$out/help.out" 2>"$out/help.err" || status=$?
  { [ "$status" != 0 ] && [ ! -s "$out/help.out" ] &&
    [ "$(head -n 1 "$out/help.err")" = "$name: unknown option '--no-such-option'" ]; } ||
    fail "$name --no-such-option: status $status, $(head -n 1 "$out/help.err")"
done
# Programs that take no words refuse one before they start anything, after
# "--" too.
for p in "$sbin/boardctld" "$sbin/boardlinkd" "$apps/guardservice" "$apps/panelapp" "$apps/pairingtool" \
  "$libdir/boardschema-check"; do
  name=$(basename "$p")
  for words in bogus "-- bogus"; do
    status=0
    # Split on purpose; a program that took the word would start, hence the
    # bound.
    # shellcheck disable=SC2086
    timeout 30 "$p" $words >"$out/help.out" 2>"$out/help.err" </dev/null || status=$?
    { [ "$status" = 2 ] && [ ! -s "$out/help.out" ] &&
      [ "$(head -n 1 "$out/help.err")" = "$name: unexpected argument 'bogus'" ]; } ||
      fail "$name $words: status $status, $(head -n 1 "$out/help.err")"
  done
done

# --- the program folder as the install laid it out, debug lines in the
# board stack's log.
mkdir -p "$board/usr/lib/Brivanta/apps"
cp -r "$apps/config" "$board/usr/lib/Brivanta/apps/"
cp "$apps"/*.xml "$board/usr/lib/Brivanta/apps/"
cat >"$board/usr/lib/Brivanta/config.xml" <<'XML'
<?xml version="1.0"?>
<Config>
<MinLogLevel>DEBUG</MinLogLevel>
</Config>
XML
log=$board/var/log/brivanta/log.txt
mkdir -p "$board/tmp/run" "$board/home"
chmod 700 "$board/tmp/run"

pids=()
stop_all() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
# Waits up to 60 s (a quiet machine needs well under one) for a command to
# succeed; false when it never did.
wait_for() {
  local turns=0
  while [ $turns -lt 600 ]; do
    "$@" 2>/dev/null && return 0
    turns=$((turns + 1))
    sleep 0.1
  done
  return 1
}
running() { kill -0 "$1" 2>/dev/null; }

# Before the bridge runs, its reader says so.
status=0
(cd "$board" && "$bin/boardlink-read") >"$out/boardlink-read.out" 2>&1 || status=$?
{ [ "$status" = 1 ] && grep -qF 'boardlink-read: boardlinkd is not running' "$out/boardlink-read.out"; } ||
  fail "boardlink-read without boardlinkd: status $status, $(head -n 2 "$out/boardlink-read.out")"

(cd "$board" && exec "$sbin/boardlinkd" 2>"$out/boardlinkd.stderr") &
pids+=($!)
wait_for grep -qF '[boardlinkd] : enter onStart' "$log" || fail "boardlinkd did not start: $(head -c 300 "$out/boardlinkd.stderr")"
(cd "$board" && exec "$sbin/boardctld" 2>"$out/boardctld.stderr") &
pids+=($!)
wait_for grep -qF '[boardctld] : enter onStart' "$log" || fail "boardctld did not start: $(head -c 300 "$out/boardctld.stderr")"

# The installed tools against the installed daemons.
(cd "$board" && "$bin/boardlink-read") >"$out/boardlink-read.out" 2>&1 || fail "boardlink-read: $(cat "$out/boardlink-read.out")"
grep -qF 'registration with boardlinkd: result 1, ready yes' "$out/boardlink-read.out" ||
  fail "boardlink-read did not register: $(head -n 2 "$out/boardlink-read.out")"
# A word boardctld does not take is refused by sender itself: once the
# word posted after it has been taken, boardctld has seen nothing of it.
status=0
"$programs/sender" BOGUS 2>"$out/sender.err" || status=$?
{ [ "$status" = 2 ] && grep -qF "sender: boardctld takes no word 'BOGUS'" "$out/sender.err"; } ||
  fail "sender BOGUS: status $status, $(head -n 1 "$out/sender.err")"
"$programs/sender" WDT_STOP || fail "sender WDT_STOP: status $?"
wait_for grep -qF '[boardctld] : MessageQueue receive WDT_STOP' "$log" || fail "boardctld did not take WDT_STOP"
! grep -F 'BOGUS' "$log" || fail "boardctld was handed BOGUS"

(cd "$board" && exec "$apps/guardservice" 2>"$out/guardservice.stderr") &
guard=$!
pids+=($guard)
# The log's name carries its start time: grep looks it up at every turn.
wait_for grep -rqs --include='guardservice_Log_*.txt' ' :: End$' "$board/usr/lib/Brivanta/apps/logs" ||
  fail "guardservice did not start: $(head -c 300 "$out/guardservice.stderr")"
running $guard || fail "guardservice ended: $(head -c 300 "$out/guardservice.stderr")"
! grep -F 'missing in' "$out/guardservice.stderr" || fail "guardservice found its installed folder incomplete"

# The Qt programs offscreen, their temporary and data folders in the tree.
export QT_QPA_PLATFORM=offscreen HOME=$board/home TMPDIR=$board/tmp XDG_RUNTIME_DIR=$board/tmp/run
export XDG_DATA_HOME=$board/home/.local/share
# Starts an installed Qt program and checks it logged PATTERN in a file
# below FOLDER (its name matching INCLUDE) and still runs.
start_qt_program() {
  local name=$1 pattern=$2 folder=$3 include=$4 pid
  (cd "$board" && exec "$apps/$name" 2>"$out/$name.stderr") &
  pid=$!
  pids+=($pid)
  wait_for grep -rqs --include="$include" "$pattern" "$folder" || fail "$name did not start: $(head -c 300 "$out/$name.stderr")"
  running $pid || fail "$name ended: $(head -c 300 "$out/$name.stderr")"
}
start_qt_program panelapp 'init TeskApi Success' "$board/usr/lib/Brivanta/apps/logs" 'panelapp_Log_*.txt'
# panelapp's checks ran in the installed helper beside the library: xerces-c
# and its chain were never mapped in panelapp itself.
panelapp_pid=${pids[${#pids[@]}-1]}
! grep -qE '/libxerces-c|/libboardschema|/libcrypto' "/proc/$panelapp_pid/maps" ||
  fail "panelapp mapped the schema checks' libraries itself"
start_qt_program pairingtool 'Config Tool Version' "$XDG_DATA_HOME" '*'
# Their settings checks found the schema library (loaded at the first
# check, not linked) through what the installed programs carry.
! grep -rsF 'Schema checks cannot run' "$board/usr/lib/Brivanta/apps/logs" "$out"/*.stderr ||
  fail "an installed program did not find libboardschema"

# --- the Debian packages the image must carry (scripts/runtime-packages.sh
# on this tree): one for every library the running installed programs have
# mapped (each by the package dpkg names for it), Qt's xcb platform plugin,
# which they load on a board's display (here they run offscreen), and the
# tools no ldd shows.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
"$source_dir/scripts/runtime-packages.sh" "$root" --why >"$out/packages.why" 2>"$out/packages.err" ||
  fail "runtime-packages: $(head -n 3 "$out/packages.err")"
grep -q '/libqxcb\.so$' "$out/packages.why" || fail "the package list leaves out Qt's xcb platform plugin"
for tool in ping nft; do
  grep -q "^[^ ]* $tool\b" "$out/packages.why" || fail "the package list leaves out $tool"
done
# What no program here maps (they run offscreen): the libraries Qt's xcb
# plugin opens by name on a real display, and the system bus that
# `shutdown -r +1` reaches logind through.
for package in libxcursor1 libxfixes3 libxrender1 dbus; do
  grep -q "^$package " "$out/packages.why" || fail "the package list leaves out $package"
done
for p in "${pids[@]}"; do awk '$6 ~ /\.so/ {print $6}' "/proc/$p/maps"; done | grep -v "^$root/" | sort -u >"$out/mapped"
[ "$(wc -l <"$out/mapped")" -ge 30 ] || fail "only $(wc -l <"$out/mapped") libraries mapped by the running programs"
# dpkg names a file as its package ships it: under /usr or not.
while IFS= read -r line; do
  case $line in "diversion by "*) continue ;; esac
  echo "${line#*: } ${line%%[:,]*}"
done < <(sed 'p; s|^/usr/|/|' "$out/mapped" | xargs -d '\n' dpkg -S 2>/dev/null || true) >"$out/mapped.packages"
cut -d' ' -f1 "$out/packages.why" | sort -u >"$out/listed"
while IFS= read -r lib; do
  package=$(awk -v a="$lib" -v b="${lib#/usr}" '$1 == a || $1 == b {print $2; exit}' "$out/mapped.packages")
  if [ -z "$package" ]; then
    fail "no package holds $lib, which a running program mapped"
  elif ! grep -qx "$package" "$out/listed"; then
    fail "the package list leaves out $package ($lib, which a running program mapped)"
  fi
done <"$out/mapped"
# A library loaded from a folder whose path holds a blank, a copy no
# package holds at a path ending as the packaged file's: said, with status
# 1, not taken for the package's.
lib=$(ldd "$root/usr/lib/Brivanta/apps/guardservice" | awk '$1 ~ /^libz\.so/ {print $3}')
copy="$out/a copy $(dirname "$lib")"
mkdir -p "$copy"
cp -L "$lib" "$copy/"
status=0
LD_LIBRARY_PATH=$copy "$source_dir/scripts/runtime-packages.sh" "$root" >/dev/null 2>"$out/copy.err" || status=$?
[ "$status" = 1 ] && grep -qF "no package holds $copy/${lib##*/}" "$out/copy.err" ||
  fail "runtime-packages on a library no package holds, below a path with a blank: status $status, $(cat "$out/copy.err")"

stop_all
for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
trap - EXIT
violations=$("$build/emu/boardemu" violations "$board" || true)
[ -z "$violations" ] || fail "strict-mode violations: $violations"
echo "install test: $failures failure(s)"
exit "$failures"
