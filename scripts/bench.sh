#!/usr/bin/env bash
# Full benchmark runs (not part of the test command).
#   scripts/bench.sh [BUILD_DIR] [benchmark flags]
# The board stack's reads (a temperature, a fan speed, a GPIO level) through
# libboardmgr's handle interface against the same sysfs attribute read
# directly, on a Super I/O and an embedded-controller model board; each run
# ends with the ratios handle / direct. Then the Qt programs' log writer:
# four threads through its message handler against write(2) of the same
# lines, with the ratio handler / write. Then the emulated board's timers: a
# process's CPU over 60 s idle with a timer armed (on a moving and on a fixed
# board clock) against the same with none. Last, guardservice's loopback link:
# a version request through its socket, dispatcher and sender against a bare
# UDP echo, in a network namespace of its own, with the ratio service / echo.
# Then the bridge: a round trip through boardlinkd against a bare one over
# two queues, the daemon's memory and idle CPU time, and the shares of a
# round trip spent in JSON, logging and system calls; once on any CPU and
# once on one CPU, where its goal (at most 4x) is set. Then guardservice's
# player failover on two devices in namespaces of their own, with the
# service's intervals (about three minutes): the switch to HDMI port 2 after
# the partner lost its input and the switch back, against the bound of the
# intervals. Last, panelapp's server monitor: fifteen servers of one kind on
# one worker, each server's period against the goal 1.1 x (31 ticks + the
# slowest check alone). Then the application watcher's CPU with five
# applications beside 200 other processes (goal 2 % of a core, and 1.5 x
# one beside 10). Then panelapp's live chart: five lines after 100 000
# samples each against the same after 100, resident memory and time per
# sample with a repaint, each ratio against the goal 1.1. Then an outside
# program's start tied to its caller (the firmware-setup tool's) against
# posix_spawn's, in callers of 8 and 512 MB, on one CPU (goal: at most 1x).
# Last, panelapp itself on an emulated failover board (scripts/panelapp-bench.sh, about
# an hour): start to first painted window against an empty window,
# CPU on the hardware information page against a bare event loop, the same
# page's CPU with one watched application beside 10 other processes and with
# five beside 200 (goal 2 % of a core, and 1.5 x), resident memory over each
# page in turn, ten minutes each, against the empty window (--page-seconds=S
# to shorten).
set -euo pipefail
build=${1:-build/release}
shift || true
for board in model-22 model-16; do
  "$build/emu/boardemu-nsrun" "$build/boardmgr/boardmgr_bench" --board="$board" "$@"
  echo
done
"$build/common/log_writer_bench" "$@"
echo
"$build/emu/emu_idle_timer_bench"
echo
"$build/emu/boardemu-nsrun" "$build/service/loopback_bench" "$@"
echo
# The bridge's benchmark makes message queues: it takes room of root's
# machine-wide queue slots first (as its short run in the tests does), so a
# test run beside it waits instead of failing.
"$build/emu/boardemu-nsrun" --queue-room 4 "$build/boardlink/boardlink_bench" "$@"
echo
# The bridge's goal is set on one CPU: the last one.
taskset -c "$(($(nproc) - 1))" "$build/emu/boardemu-nsrun" --queue-room 4 "$build/boardlink/boardlink_bench" "$@"
echo
"$build/emu/boardemu-nsrun" "$build/service/failover_bench" "$@"
echo
"$build/emu/boardemu-nsrun" "$build/app/src/RemoteServerMonitor/src/servermonitor_bench"
echo
"$build/emu/boardemu-nsrun" --pid "$build/app/src/AppMonitor/appwatch_bench"
echo
"$build/app/src/HwInfo/chart_bench"
echo
taskset -c "$(($(nproc) - 1))" "$build/platform/process_start_bench" "$@"
echo
"$(dirname "$0")/panelapp-bench.sh" "$build"
