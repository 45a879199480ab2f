// The emulated watchdog's state as stored in its state file.
#pragma once

#include "device_store.h"
#include "emu/wdt_device.h"

namespace emu::wdt {

State fromFields(const devstate::Fields& f);
devstate::Fields toFields(const State& s);

// Marks a running watchdog whose deadline has passed as expired and records
// the would-reset event, once per deadline. True when it changed the state.
bool checkDeadline(const Board& board, State& s, long long nowNs);

// Whole seconds left at nowNs, rounded up.
unsigned secondsLeft(const State& s, long long nowNs);

}  // namespace emu::wdt
