// A category handler of boardlinkd: it gets the request's "param" and the
// board, and returns the whole reply. Handlers know nothing of queues, so
// tests call them directly with a manager on an emulated board.
//
// Every handler follows one shape: the reply starts as
// {"msgtype":"response","type":<category>}; when the selector members are in
// "param" the handler reads them, starts "result" at 0, runs the first
// operation whose members are all present and adds "param" with the
// selectors echoed, "result" and the outputs. Numbers are read with
// protocol::number (JSON numbers only); a member of the wrong kind throws and
// the dispatcher turns that into the error reply.
#pragma once

#include <string>
#include <utility>

#include "boardlink/protocol.h"
#include "boardmgr/hw_io_manager.h"
#include "daemon_log.h"
#include "error_throttle.h"
#include "util/board_log_level.h"

namespace boardlink::daemon {

using protocol::Json;

struct HandlerContext {
    // Debug texts are built when the board log keeps them, as the running
    // program reads its level; a test that looks at them passes true.
    HandlerContext(TeskCHwIoManager& m, TeskCHwIoManager::Logger& l, ErrorThrottle* e = nullptr, std::string source = {},
                   bool debugKept = UTIL::DebugLinesKept())
        : manager(m), logger(l, debugKept), errors(e), errorSource(std::move(source)) {}

    TeskCHwIoManager& manager;
    // boardlinkd's log; a client's text only ever goes in as a "%s" argument.
    DaemonLog logger;
    // When set, a failed request's error line goes through it, counted
    // against errorSource (the client).
    ErrorThrottle* errors;
    std::string errorSource;
};

using Handler = Json (*)(const Json& param, HandlerContext& context);

// {"msgtype":"response","type":category}
Json startReply(const char* category);

// --- one handler per category, each in handlers/<category>_handler.cpp,
// --- each entered in the table of handler_table.cpp

// "beep": sounds the buzzer ("method" "set", "func" "beep", "freq",
// "duration"). The calling thread waits the tone out (boardlinkd runs it on
// its tone lane, off the loop; the board lock is held only for the tone's
// start and end), so a duration above kMaxBeepDuration is refused with -1.
inline constexpr unsigned int kMaxBeepDuration = 30000;  // ms
Json ProcessBeepReq(const Json& param, HandlerContext& context);

// "boardstr": one board string ("func" "boardstr", "type" its name,
// "length" the caller's buffer size). The buffer the daemon reads into is
// capped at kMaxBoardStringBuffer bytes; the strings are short.
inline constexpr unsigned int kMaxBoardStringBuffer = 4096;
Json ProcessBoardStrReq(const Json& param, HandlerContext& context);

// "boardinfo": sensor readings by name, the lists of the board's sensors,
// the model check, the product class and the GPIO pin type
// (handlers/boardinfo_handler.h). The list buffers are capped at
// kMaxSensorListBuffer bytes each whatever capacity the request names; the
// lists are a few dozen bytes.
inline constexpr unsigned int kMaxSensorListBuffer = 4096;
Json ProcessBoardInfoReq(const Json& param, HandlerContext& context);

// "schedule": the single entry and the full-week table of a power-schedule
// type (handlers/schedule_handler.h).
Json ProcessScheduleReq(const Json& param, HandlerContext& context);

// "fancontrol": fan mode, preset profiles, manual curves of 4 or 8 points,
// curve reads, the fan capability and the feature-support query
// (handlers/fancontrol_handler.h).
Json ProcessFanControlReq(const Json& param, HandlerContext& context);

// "wdt": the hardware watchdog (handlers/wdt_handler.h).
Json ProcessWDTReq(const Json& param, HandlerContext& context);

// "gpio": pin directions and levels, an id's capabilities and the sysfs
// export (handlers/gpio_handler.h).
Json ProcessGPIOReq(const Json& param, HandlerContext& context);

// "i2c": bus capability, probe and the two transfers (handlers/i2c_handler.h).
// A read count above protocol::kMaxI2cReadCount is refused with -1.
Json ProcessI2CReq(const Json& param, HandlerContext& context);

// "usbpower": the USB power switches (handlers/usbpower_handler.h). A
// refresh holds its calling thread (boardlinkd's refresh lane) and the
// switches it names off for its interval, so one above
// kMaxUsbRefreshInterval (or below 0) is refused with -1; the port-name
// buffer is capped at kMaxUsbPortListBuffer bytes, the names are short.
inline constexpr unsigned int kMaxUsbRefreshInterval = 10000;  // ms
inline constexpr unsigned int kMaxUsbPortListBuffer = 4096;
Json ProcessUsbPowerReq(const Json& param, HandlerContext& context);

}  // namespace boardlink::daemon
