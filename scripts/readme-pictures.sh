#!/usr/bin/env bash
# Copies the README's two pictures from the pictures of the last
# `./dev.sh run` (or scripts/demo.sh BUILD): panelapp's hardware information
# page on the failover board and pairingtool's summary from the two-device
# scenario. After a change of either page: ./dev.sh run, then this (a test
# build's pictures serve as well: scripts/readme-pictures.sh build/test).
#   scripts/readme-pictures.sh [BUILD]    (build/release unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
# The run's scenario folder, or the test command's (ctest runs it there).
scenario=$build/scenario
[ -d "$scenario" ] || scenario=$build/tests/scenario-run
pictures=(
  "$build/panelapp-screenshots/hwinfo.png:docs/pictures/panelapp.png"
  "$scenario/pictures/wizard-summary.png:docs/pictures/pairingtool-summary.png"
)
for p in "${pictures[@]}"; do
  [ -s "${p%%:*}" ] || {
    echo "no ${p%%:*}: run ./dev.sh run (or scripts/demo.sh $build) first" >&2
    exit 1
  }
done
for p in "${pictures[@]}"; do
  cp "${p%%:*}" "${p##*:}"
  echo "${p##*:} <- ${p%%:*}"
done
