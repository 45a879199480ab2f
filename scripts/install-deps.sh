#!/usr/bin/env bash
# Installs the Debian 12 packages the suite builds, tests and runs with:
#   scripts/install-deps.sh           all of them (./dev.sh does this)
#   scripts/install-deps.sh --board   only what a board build needs (no
#                                     emulator, tests or benchmarks)
# Idempotent: only what is missing is installed; the package lists are
# updated once, and only when something is missing.
set -euo pipefail

# A board build's (README, "On a board").
packages=(
  build-essential cmake ninja-build pkg-config
  libspdlog-dev librapidxml-dev nlohmann-json3-dev
  libxerces-c-dev libsafec-dev libi2c-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-scxml-dev qt6-svg-dev
)
case ${1:-} in
  --board) ;;
  "") packages+=(
  ccache libgtest-dev libgmock-dev libbenchmark-dev
  # Qt programs' tests: offscreen and virtual-X screenshots with a known font
  qt6-qpa-plugins xvfb xauth fonts-dejavu-core
  # `./dev.sh try` asks the display whether it opens from the board's namespaces
  x11-utils
  iproute2 util-linux
  # a test that stops making progress prints its threads' stacks before it is killed
  gdb
  # the server monitor's ping checks (its tests run the real tool in their own
  # namespaces) and its tests' self-signed certificate
  iputils-ping openssl
  # guardservice's firewall script, run in a test's own network namespace
  nftables
  # systemd-analyze: the units' check (verify and the offline security rating
  # of the unit files only; the test never talks to the service manager)
  systemd
  # The fuzz build (./dev.sh fuzz): clang with libFuzzer
  clang libclang-rt-14-dev
  ) ;;
  *)
    sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
