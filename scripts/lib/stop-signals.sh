# shellcheck shell=bash
# Ctrl-C, SIGTERM and a hangup each call HANDLER with the status that names
# the stop (128 and the signal's number), so a stopped script says so:
#
#   source scripts/lib/stop-signals.sh
#   on_stop_signals HANDLER
# shellcheck disable=SC2064 # the handler's name is put in now, on purpose
on_stop_signals() {
  trap "$1 130" INT
  trap "$1 143" TERM
  trap "$1 129" HUP
}
