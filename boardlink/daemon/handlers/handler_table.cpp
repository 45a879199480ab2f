/*
 * Maps a request's category to its handler through one constant table, and builds the reply head
 * that handlers start from. findHandler scans the table in order and returns a plain function
 * pointer, so its caller must test for nullptr before calling it.
 */
#include "handlers/handler_table.h"

#include <cstring>

namespace boardlink::daemon {
namespace {

struct Entry {
    const char* category;
    Handler handler;
};

// One line per served category. "display" has no handler: its requests get
// the unknown-category reply.
constexpr Entry kHandlers[] = {
    {protocol::category::kBeep, &ProcessBeepReq},
    {protocol::category::kBoardStr, &ProcessBoardStrReq},
    {protocol::category::kBoardInfo, &ProcessBoardInfoReq},
    {protocol::category::kSchedule, &ProcessScheduleReq},
    {protocol::category::kFanControl, &ProcessFanControlReq},
    {protocol::category::kWdt, &ProcessWDTReq},
    {protocol::category::kGpio, &ProcessGPIOReq},
    {protocol::category::kI2c, &ProcessI2CReq},
    {protocol::category::kUsbPower, &ProcessUsbPowerReq},
};

}  // namespace

// Already a whole reply without "param": the gpio, i2c, schedule and usbpower handlers return it
// unchanged when a selector member is missing.
Json startReply(const char* category) {
    Json reply = Json::object();
    reply[protocol::key::kMsgType] = protocol::kResponse;
    reply[protocol::key::kType] = category;
    return reply;
}

Handler findHandler(const std::string& category) {
    for (const Entry& e : kHandlers)
        if (category == e.category) return e.handler;
    return nullptr;
}

}  // namespace boardlink::daemon
