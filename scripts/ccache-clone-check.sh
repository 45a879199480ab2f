#!/usr/bin/env bash
# Shows that a clone in another folder hits the compiler cache: clones the
# committed tree twice into different folders, builds the test build in the
# first with an empty cache, then in the second, and prints the second
# build's cache statistics. Not part of the test command (two full builds).
#   scripts/ccache-clone-check.sh [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR=$work/cache
unset CCACHE_BASEDIR CCACHE_NOHASHDIR

build() {
  cmake -S "$1" -B "$1/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBOARD_EMULATION=ON \
    -DBOARD_SANITIZE=ON -DBOARD_WERROR=ON -DBOARD_BUILD_TESTS=ON >/dev/null
  cmake --build "$1/build/test" -j "$jobs" >/dev/null
}

git clone -q "$src" "$work/first"
git clone -q "$src" "$work/elsewhere/second"
ccache --zero-stats >/dev/null
build "$work/first"
echo "first clone ($work/first), empty cache:"
ccache --print-stats | grep -E '^(direct_cache_hit|preprocessed_cache_hit|cache_miss)\s' | sed 's/^/  /'
ccache --zero-stats >/dev/null
build "$work/elsewhere/second"
echo "second clone ($work/elsewhere/second):"
stats=$(ccache --print-stats)
hits=$(( $(awk '$1=="direct_cache_hit"{print $2}' <<<"$stats") + $(awk '$1=="preprocessed_cache_hit"{print $2}' <<<"$stats") ))
misses=$(awk '$1=="cache_miss"{print $2}' <<<"$stats")
echo "  $hits hits, $misses misses ($(( 100 * hits / (hits + misses) ))% hit rate)"
