#!/usr/bin/env bash
# The suite's front door.
#   ./dev.sh run    install what is missing, build a release build and run
#                   the suite on an emulated board
#   ./dev.sh test   install what is missing, build the test build
#                   (Debug, ASan+UBSan, -Werror), build, install and check
#                   the board build and run every test
#   ./dev.sh bench  build the release build and run the full benchmarks
#   ./dev.sh fuzz   build the libFuzzer programs (clang, ASan+UBSan) and run
#                   each for a fixed number of runs (FUZZ_RUNS, 5000)
#   ./dev.sh try PROGRAM [PROFILE]
#                   build the release build and start panelapp, guardservice
#                   or pairingtool by hand on a fresh emulated board
#                   (scripts/try.sh); Ctrl-C stops it. With
#                   BOARD_TRY_BUILD=FOLDER it runs on that build folder
#                   as it is (no package install, no build)
# All of them need root (the emulated boards run in namespaces of their own).
set -euo pipefail
cd "$(dirname "$0")"

case "${1:-}" in
  run | test | bench | fuzz | try) ;;
  -h | --help)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    [ -z "${1:-}" ] || echo "dev.sh: unknown command '$1'" >&2
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

if [ "$1" = try ]; then
  # The name is checked before anything is installed or built.
  case "${2:-}" in
    panelapp | guardservice | pairingtool) ;;
    "")
      echo "dev.sh try: which program? panelapp, guardservice or pairingtool" >&2
      exit 2
      ;;
    *)
      echo "dev.sh try: no program '$2' to try: panelapp, guardservice or pairingtool" >&2
      exit 2
      ;;
  esac
fi

# The run, the tests and panelapp's try start programs of the build as uid
# 65534: a checkout that user may not enter is said before anything is
# installed or built (the folders above it are opened for them, see the
# script).
if [ "$1" = run ] || [ "$1" = test ] || [ "$1 ${2:-}" = "try panelapp" ]; then
  source scripts/lib/desktop-user-reach.sh
  checkout_open_to_desktop_user . build build/release build/test ${BOARD_TRY_BUILD:+"$BOARD_TRY_BUILD"} || exit 1
fi
if [ "$1" = try ] && [ -n "${BOARD_TRY_BUILD:-}" ]; then
  exec scripts/try.sh "$BOARD_TRY_BUILD" "${@:2}"
fi

# The run's summary counts its time from here (install and build included).
export BOARD_RUN_STARTED=${BOARD_RUN_STARTED:-$(date +%s)}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p logs
log=$PWD/logs/$1.log
: >"$log"

# Runs a step with its output in the log; on failure shows the log's end.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "failed: $* (last lines of $log below)" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

install_deps() {
  quietly scripts/install-deps.sh
  local installed
  installed=$(sed -n 's/^installing: //p' "$log" | wc -w)
  if [ "$installed" -gt 0 ]; then
    echo "packages: $installed installed (names and installer output in the log)"
  else
    echo "packages: all present"
  fi
}

# Release build, the benchmarks included: run, try and bench share it, and
# the docs' benchmark lines work after any of them.
build_release() {
  local start=$SECONDS steps
  quietly cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOARD_EMULATION=ON \
    -DBOARD_BUILD_TESTS=OFF -DBOARD_BUILD_BENCH=ON
  local before
  before=$(wc -l <"$log")
  quietly cmake --build build/release -j "$jobs"
  # ninja's "Re-checking globbed directories" line is no build step.
  steps=$(tail -n +"$((before + 1))" "$log" | grep '^\[[0-9]*/[0-9]*\]' | grep -vc 'Re-checking globbed' || true)
  echo "release build: $steps build steps in $((SECONDS - start)) s"
}

case "$1" in
  run)
    echo "log of the install and build steps: $log"
    install_deps
    build_release
    echo
    scripts/demo.sh build/release
    ;;
  test)
    install_deps
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBOARD_EMULATION=ON \
      -DBOARD_SANITIZE=ON -DBOARD_WERROR=ON -DBOARD_BUILD_TESTS=ON -DBOARD_BUILD_BENCH=ON
    cmake --build build/test -j "$jobs"
    # The README's board build too (no emulator, tests or benchmarks), built,
    # installed into a temporary folder and its tree checked, so a change
    # that breaks a board build is red (scripts/board-build.sh).
    if ! scripts/board-build.sh build/board "$jobs" 2>>"$log"; then
      echo "failed: the board build (last lines of $log below)" >&2
      tail -n 40 "$log" >&2
      exit 1
    fi
    # ctest starts the longest tests first once it knows their times; a
    # fresh build folder gets those of an earlier run, so the two-minute
    # tests do not come last and stretch the run.
    costs=build/test/Testing/Temporary/CTestCostData.txt
    if [ ! -s "$costs" ]; then
      mkdir -p "$(dirname "$costs")"
      cp cmake/ctest-costs.txt "$costs"
    fi
    # Qt's own leftovers at exit (see the file); tests that set their own
    # LeakSanitizer options keep them.
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan-qt.supp}"
    # Many tests wait out the services' own intervals (the scenario, the pair
    # tests): a few more than the cores run at once. On 2 cores six at once
    # keep both cores busy (docs/development.md, "Build time").
    ctest --test-dir build/test --output-on-failure -j "$((jobs + 4))" --timeout 300 \
      --resource-spec-file "$PWD/cmake/ctest-resources.json"
    ;;
  try)
    echo "log of the install and build steps: $log"
    install_deps
    build_release
    scripts/try.sh build/release "${@:2}"
    ;;
  bench)
    echo "log of the install and build steps: $log"
    install_deps
    build_release
    scripts/bench.sh build/release
    ;;
  fuzz)
    echo "log of the install and build steps: $log"
    install_deps
    start=$SECONDS
    quietly env CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBOARD_EMULATION=ON -DBOARD_FUZZ=ON -DBOARD_SANITIZE=ON -DBOARD_BUILD_TESTS=OFF -DBOARD_BUILD_BENCH=OFF
    quietly cmake --build build/fuzz -j "$jobs" --target fuzzers
    echo "fuzz build: $((SECONDS - start)) s"
    scripts/fuzz.sh build/fuzz "${FUZZ_RUNS:-5000}"
    ;;
esac
