// One queued WMI driver call and the order the worker takes them in.
#pragma once

#include <cstdint>
#include <memory>

#include "kyb_wmi_hdmi_lib.h"

namespace WmiC {

// A smaller value runs earlier. Every priority but 1 is derived from the
// call itself when it is queued, and at most one call of each waits.
enum PriorityConstants : int32_t {
    PRIORITY_SERVICE = 1,       // LED requests, persistent-mode calls, the service's start and EDID reads
    PRIORITY_APPLICATION = 2,   // a call for the desktop application
    PRIORITY_SWITCH_PORT2 = 3,  // 207, port 2
    PRIORITY_EDID_PORT1 = 4,    // 202, port 1
    PRIORITY_EDID_PORT2 = 5,    // 202, port 2
    PRIORITY_SWITCH_PORT1 = 6,  // 207, port 1
    PRIORITY_HPD_PORT1 = 7,     // 203, port 1
    PRIORITY_HPD_PORT2 = 8,     // 203, port 2
    PRIORITY_DEFAULT = 9,       // "derive it": never stored
};

struct WMIMessage {
    PriorityConstants priority = PRIORITY_DEFAULT;
    int32_t isServiceCall = 1;  // 0: the result goes back to whoever asked (desktop, LED request)
    int32_t nMethodID = 0;
    std::unique_ptr<g_wmi_args_t> pWmiArg;
    std::unique_ptr<wmi_output_t> pWmiOutput;
    // Arrival number: calls of equal priority run in the order they came.
    uint64_t sequence = 0;
};

// Heap order: true when a runs after b.
struct CompareWmiPriority {
    bool operator()(const WMIMessage& a, const WMIMessage& b) const {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.sequence > b.sequence;
    }
};

}  // namespace WmiC
