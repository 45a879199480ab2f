#!/usr/bin/env bash
# Full benchmark runs (not part of the test command).
set -euo pipefail
build=${1:-build/release}
echo "no benchmarks yet"
