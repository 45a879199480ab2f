#!/usr/bin/env bash
# Runs guardservice on an emulated failover board with its program folder
# in the tree, the watchdog on with a short timeout, and a small loopback
# client as the desktop program. Meant to run inside boardemu-nsrun (the
# loopback and wizard ports are fixed):
#   boardemu-nsrun scripts/guardservice-demo.sh BUILD BOARD SOURCE
set -euo pipefail
build=$(cd "$1" && pwd)
board=$2
source=$(cd "$3" && pwd)
export BOARDEMU_TREE=$board
apps=$board/usr/lib/Brivanta/apps

# What an installation leaves: schemas and default copies, the working
# settings, and in place of the firewall script a placeholder the board's
# stand-in answers for (root's, writable by root alone).
mkdir -p "$apps/config"
cp "$source"/service/config/* "$apps/config/"
cp "$source/service/config/KybPlayerFailover.xml" "$apps/"
install -m 0644 /dev/null "$apps/firewall.sh"
# Watchdog on, 4 s timeout: the keeper reloads it every 3 s.
echo '<AdvancedSetting AlwaysShow="0" EnableWDT="1" TimeOutValue="4" PlayerFailOverValue="0" ApplicationPath=""/>' \
  >"$apps/Advanced.settings.xml"

# libboardlink reads ./config.xml: the board's folder is the working one.
(cd "$board" && exec "$build/service/guardservice" 2>"$board/.emu/guardservice.stderr") &
service=$!
trap 'kill -TERM $service 2>/dev/null || true' EXIT
started=no
for _ in $(seq 100); do
  if grep -q ' :: End$' "$apps"/logs/*.txt 2>/dev/null; then started=yes; break; fi
  sleep 0.1
done
echo "  guardservice started (pid $service): $started"
grep -hE ':: (Firewall |Platform Capability)' "$apps"/logs/*.txt | sed -E 's/^.* :: [0-9]+ :: /    /'

"$build/demo/guardservice-client" 7 | sed 's/^/  client: /'

# The watchdog device's state in the tree ("running", "timeout").
wdt_state() {
  awk '$1 == "running" {r = $2} $1 == "timeout" {t = $2}
       END {print (r == 1 ? "running, timeout " t " s" : "stopped")}' "$board/.emu/state/tavriwdt/state"
}
# Its requests by name, as the emulated device logged them.
wdt_requests() {
  "$build/emu/boardemu" events "$board" | awk '$1 == "tavriwdt" && $2 ~ /^0x/ {print $2}' |
    sed 's/0xc0084c01/reload/; s/0xc0084c02/status/; s/0xc0084c03/stop/; s/0xc0084c04/acquire/; s/0xc0084c05/release/'
}

keepalives=$("$build/emu/boardemu" events "$board" | grep -c '^tavriwdt keepalive' || true)
resets=$("$build/emu/boardemu" events "$board" | grep -c 'would-reset' || true)
echo "  the board's watchdog: $(wdt_state); $keepalives keep-alives from the service, ran out $resets time(s)"

before=$(wdt_requests | wc -l)
kill -TERM $service
wait $service && status=0 || status=$?
trap - EXIT
echo "  SIGTERM: guardservice exited with status $status"
echo "  watchdog requests since: $(wdt_requests | tail -n +"$((before + 1))" | paste -sd' ')"
echo "  the board's watchdog now: $(wdt_state)"
echo "  the service's last log lines:"
tail -n 4 "$(ls "$apps"/logs/*.txt | tail -n 1)" | sed -E 's/^.* :: [0-9]+ :: /    /'
