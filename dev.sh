#!/usr/bin/env bash
# The suite's front door.
#   ./dev.sh run    install what is missing, build a release build and run
#                   the suite on an emulated board
#   ./dev.sh test   install what is missing, build the test build
#                   (Debug, ASan+UBSan, -Werror) and run every test
#   ./dev.sh bench  build the release build and run the full benchmarks
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

configure_release() {
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOARD_EMULATION=ON -DBOARD_BUILD_TESTS=OFF
  cmake --build build/release -j "$jobs"
}

case "${1:-}" in
  run)
    scripts/install-deps.sh
    configure_release
    scripts/demo.sh build/release
    ;;
  test)
    scripts/install-deps.sh
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBOARD_EMULATION=ON \
      -DBOARD_SANITIZE=ON -DBOARD_WERROR=ON -DBOARD_BUILD_TESTS=ON
    cmake --build build/test -j "$jobs"
    ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
    ;;
  bench)
    scripts/install-deps.sh
    configure_release
    scripts/bench.sh build/release
    ;;
  *)
    sed -n '2,8p' "$0"
    exit 2
    ;;
esac
