#!/usr/bin/env bash
# The README's board build ("On a board"), as ./dev.sh test runs it so that a
# change that breaks a board build is red:
#   scripts/board-build.sh FOLDER [JOBS]
# Configures FOLDER as a board builder does (Release, no emulator, tests or
# benchmarks, installed under /usr), builds it, installs it into a fresh
# temporary folder (DESTDIR: nothing goes into this machine's / and no unit
# is enabled), checks the tree (tests/install/check-tree.sh) and that
# scripts/runtime-packages.sh names a package for every file it needs, and
# removes the temporary folder. Prints one line with the figures; the
# build's and the checks' own lines go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:?usage: scripts/board-build.sh FOLDER [JOBS]}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
start=$SECONDS
work=$(mktemp -d /tmp/board-build.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOARD_EMULATION=OFF -DBOARD_BUILD_TESTS=OFF \
  -DBOARD_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
status=0
cmake --build "$folder" -j "$jobs" >"$work/build.log" 2>&1 || status=$?
cat "$work/build.log" >&2
[ "$status" = 0 ] || exit "$status"
# ninja's "Re-checking globbed directories" line is no build step.
steps=$(grep '^\[[0-9]*/[0-9]*\]' "$work/build.log" | grep -vc 'Re-checking globbed' || true)
built=$((SECONDS - start))

root=$work/root
DESTDIR=$root cmake --install "$folder" >&2
files=$(find "$root" -type f | wc -l)
tests/install/check-tree.sh "$folder" "$root" >&2
packages=$(scripts/runtime-packages.sh "$root" | wc -l)
echo "board build: $steps build steps in $built s; $files files installed and checked, $packages packages to carry"
