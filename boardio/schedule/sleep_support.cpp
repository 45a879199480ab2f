// Whether the kernel offers suspend to RAM. A "deep" once found is kept for
// the process; a missing one is looked for again on every call.
#include <algorithm>
#include <atomic>

#include "platform/files.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {
std::atomic<bool> isSleepSupported{false};
}

int PowerScheduleGetSleepSupport(bool* supported) {
    Log_Info(kLogTag, "PowerScheduleGetSleepSupport");
    if (isSleepSupported) {
        *supported = true;
        return 1;
    }
    auto text = platform::readFile("/sys/power/mem_sleep");
    if (!text) {
        Log_Info(kLogTag, "Can not read /sys/power/mem_sleep ");
        return 0;
    }
    text->erase(std::remove(text->begin(), text->end(), '\n'), text->end());
    isSleepSupported = text->find("deep") != std::string::npos;
    *supported = isSleepSupported;
    return 1;
}

void ResetSleepSupportForTesting() { isSleepSupported = false; }

}  // namespace powerscheduletask
