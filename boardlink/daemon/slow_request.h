// Requests whose board work waits out a time the client names: a tone (up
// to kMaxBeepDuration) and a USB refresh (the switch stays off up to
// kMaxUsbRefreshInterval). The daemon runs them off its loop, so one client's
// tone never holds another client's call, registration or clean-up.
#pragma once

#include <cstdint>

#include "handlers/handler.h"

namespace boardlink::daemon {

enum class SlowKind { None, Tone, UsbRefresh };

struct SlowRequest {
    SlowKind kind = SlowKind::None;
    uint32_t milliseconds = 0;  // how long the board work waits
};

// A parsed request that would sound a tone or refresh USB power, with every
// member the handler reads of the right kind and range (a valid "trans_id"
// too); anything else is None, and the handler answers it at once (most of
// them without touching the board). Never throws.
SlowRequest slowRequestOf(const Json& request);

// The reply to a slow request that is not run (the buzzer or the switches
// busy with enough waiting already, or its user's time spent): result 0,
// as a tone answers when the buzzer cannot be had, with the selectors
// echoed and the request's "trans_id".
Json notRunReply(const Json& request);

}  // namespace boardlink::daemon
