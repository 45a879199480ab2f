#!/usr/bin/env bash
# with-bridge.sh BOARDLINKD COMMAND [ARG...]: boardlinkd in the background
# on the board of BOARDEMU_TREE (its working folder the current one), then
# COMMAND once the bridge takes registrations; boardlinkd ends with it.
set -euo pipefail
bridge=$1
shift
"$bridge" 2>/dev/null &
daemon=$!
trap 'kill -TERM $daemon 2>/dev/null || true' EXIT
log=$BOARDEMU_TREE/var/log/brivanta/log.txt
turns=0
until grep -qF '[boardlinkd] : enter onStart' "$log" 2>/dev/null; do
  turns=$((turns + 1))
  if [ $turns -gt 600 ]; then
    echo "with-bridge.sh: boardlinkd did not start in 60 s" >&2
    exit 125
  fi
  sleep 0.1
done
status=0
"$@" || status=$?
exit $status
