#!/usr/bin/env bash
# with-service.sh BUILD COMMAND [ARG...]: boardlinkd and guardservice as
# root on the board of BOARDEMU_TREE, as an install starts them, then
# COMMAND once the service has started; both are stopped at its end.
set -euo pipefail
build=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../../../../scripts/lib/board-services.sh"
stop_all_at_exit
start_services "$build" "$BOARDEMU_TREE"
status=0
"$@" || status=$?
exit $status
