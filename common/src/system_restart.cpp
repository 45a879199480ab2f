/*
 * Schedules a reboot one minute ahead through the shutdown command and returns whether that
 * command succeeded.
 */
#include "common/system_restart.h"

#include "platform/host.h"

namespace common {

bool scheduleReboot() {
    platform::RunOptions options;
    options.timeout = std::chrono::milliseconds(10000);
    return platform::run({"shutdown", "-r", "+1"}, options).ok();
}

}  // namespace common
