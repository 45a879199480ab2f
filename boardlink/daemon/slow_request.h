// Requests whose board work waits out a time the client names: a tone (up
// to kMaxBeepDuration) and a USB refresh (the switch stays off up to
// kMaxUsbRefreshInterval); and requests that run outside tools or wait on
// boardctld (a watchdog start with the service and a stop: systemctl and
// sender; fan and power-schedule changes: sender, systemctl, the
// firmware-setup tool; the reads that run the firmware-setup tool or
// systemctl: fan mode, capability and preset curves, the schedules, the
// extension GPIO lines' export, the USB ports behind a switch), whose time
// only the tools' own limits bound; and every other request that takes the
// board lock. The daemon runs them off its loop, so one client's tone, tool
// or wait for the board lock never holds another client's call,
// registration or clean-up. On the loop stay only the requests that take
// no lock (what the model table answers, the model check, the pin type).
// A sensor reading (a temperature, a fan speed, a voltage) takes the board
// lock for one step and nothing else: it waits only for the lock, never for
// a firmware operation or a tool of its own.
#pragma once

#include <cstdint>

#include "handlers/handler.h"

namespace boardlink::daemon {

// None: answered on the loop (no board lock, or an error reply before any
// board work); Reading: a sensor reading; Board: another request that takes
// the board lock; Tool: one that may also run an outside tool.
enum class SlowKind { None, Tone, UsbRefresh, Tool, Board, Reading };

struct SlowRequest {
    SlowKind kind = SlowKind::None;
    // How long the board work waits; a tool request counts its bound
    // (kToolJobBound), and its user is charged what it took once it ran;
    // another board request counts 0 (a few milliseconds of the lock).
    uint32_t milliseconds = 0;
    // A change of the firmware's setup options (a fan mode or curve, a
    // power-on schedule): its firmware operations must begin soon enough
    // to be answered within the client's wait, or not at all. A read or
    // question is never cut so: its late answer changes nothing, and a
    // capability answer must be the board's.
    bool changesFirmware = false;
    // Changes nothing (a "get" of anything but the watchdog, whose start
    // and stop ignore the method): it runs however long it waited on its
    // lane, where a change is answered not run once it waited too long.
    bool read = false;
};

// What a tool request counts while it waits and runs: the time its tools
// take at most in ordinary running (sender's wait for boardctld's queue,
// about 10 s, is the longest). A tool that hangs runs to its own limit
// (30 s for the firmware-setup tool and sender) and delays only the
// requests of the tool lane.
inline constexpr uint32_t kToolJobBound = 10000;  // ms

// A parsed request that would sound a tone or refresh USB power, with every
// member the handler reads of the right kind and range (a valid "trans_id"
// too), or one that may run an outside tool, or any other that may take the
// board lock (a valid "trans_id", when it has one; its members are the
// handler's to check, on its lane). None: a feature-support question the
// model table answers, the model check, the pin type, or a request the
// handler refuses before any board work. Members are read as the handler reads them (a "funType" of 5.0 is
// 5). Never throws.
SlowRequest slowRequestOf(const Json& request);

// The reply to a slow request that is not run (the buzzer or the switches
// busy with enough waiting already, or its user's time spent): result 0,
// as a tone answers when the buzzer cannot be had, with the selectors
// echoed and the request's "trans_id".
Json notRunReply(const Json& request);

}  // namespace boardlink::daemon
