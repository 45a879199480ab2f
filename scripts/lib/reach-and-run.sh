#!/usr/bin/env bash
# For a test that starts programs of the build as uid 65534: opens the
# checkout and the build folder to that user in this mount namespace
# (desktop-user-reach.sh; inside boardemu-nsrun only), then runs the test.
#   boardemu-nsrun scripts/lib/reach-and-run.sh CHECKOUT BUILD COMMAND [ARG...]
set -euo pipefail
source "$(dirname "$0")/desktop-user-reach.sh"
reach_for_desktop_user "$1" "$2"
exec "${@:3}"
