// The handlers over the stand-in: one line per category.
#include <cstring>

#include "handlers/boardinfo_handler.h"
#include "handlers/fancontrol_handler.h"
#include "handlers/gpio_handler.h"
#include "handlers/i2c_handler.h"
#include "handlers/schedule_handler.h"
#include "handlers/usbpower_handler.h"
#include "handlers/wdt_handler.h"
#include "standin/recording_manager.h"

namespace conformance {
namespace {

using namespace boardlink::daemon;
namespace category = boardlink::protocol::category;

// Finds the reply function for a category name and runs it against a RecordingManager.
// standInHandler searches a constant table, whose entries share one signature with a DaemonLog
// parameter. The small wrappers take that log and drop it, because the reply functions they call
// need only the request's param and the manager.
Json scheduleOnStandIn(const Json& param, RecordingManager& manager, DaemonLog&) {
    return scheduleReply(param, manager);
}

Json wdtOnStandIn(const Json& param, RecordingManager& manager, DaemonLog&) {
    return wdtReply(param, manager);
}

Json gpioOnStandIn(const Json& param, RecordingManager& manager, DaemonLog&) {
    return gpioReply(param, manager);
}

Json i2cOnStandIn(const Json& param, RecordingManager& manager, DaemonLog&) {
    return i2cReply(param, manager);
}

Json usbPowerOnStandIn(const Json& param, RecordingManager& manager, DaemonLog&) {
    return usbPowerReply(param, manager);
}

struct Entry {
    const char* category;
    StandInHandler handler;
};

// The two template instances already have the table's signature and need no wrapper. A new
// category is reachable only once it has an entry here.
constexpr Entry kStandInHandlers[] = {
    {category::kBoardInfo, &boardInfoReply<RecordingManager>},
    {category::kSchedule, &scheduleOnStandIn},
    {category::kFanControl, &fanControlReply<RecordingManager>},
    {category::kWdt, &wdtOnStandIn},
    {category::kGpio, &gpioOnStandIn},
    {category::kI2c, &i2cOnStandIn},
    {category::kUsbPower, &usbPowerOnStandIn},
};

}  // namespace

// The std::string comparison is by text, exact and case-sensitive. An unlisted name gives nullptr,
// which the caller must test before calling through it.
StandInHandler standInHandler(const std::string& name) {
    for (const Entry& e : kStandInHandlers)
        if (name == e.category) return e.handler;
    return nullptr;
}

}  // namespace conformance
