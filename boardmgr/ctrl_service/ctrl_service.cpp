#include "ctrl_service/ctrl_service.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/host.h"
#include "sender/post_command.h"
#include "util/util.h"

namespace {

constexpr const char* kTag = "CtrlService";

// systemctl start waits for the start job, which systemd itself bounds; the
// limit here only keeps a stuck child from holding the caller for ever.
constexpr std::chrono::minutes kSystemctlLimit{5};

bool ranAndExitedZero(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    platform::RunOptions options;
    options.timeout = limit;
    return platform::run(argv, options).ok();
}

enum class Delivery { Posted, NoQueue, Failed };

Delivery sendWord(const char* word) {
    platform::RunOptions options;
    options.timeout = std::chrono::seconds(30);
    auto r = platform::run({kIoCtrlSenderPath, word}, options);
    if (r.ok()) return Delivery::Posted;
    if (r.exited && r.exitCode == ctrlqueue::kSenderNoQueue) return Delivery::NoQueue;
    return Delivery::Failed;
}

}  // namespace

bool IsIoCtrlServiceExist() {
    return ranAndExitedZero({"systemctl", "is-active", kIoCtrlServiceUnit, "--quiet"}, kSystemctlLimit);
}

void StartIoCtrlService() {
    if (!IsIoCtrlServiceExist())
        ranAndExitedZero({"systemctl", "start", kIoCtrlServiceUnit, "--quiet"}, kSystemctlLimit);
    UTIL::Log_Debug(kTag, "StartIoCtrlService(), done.");
}

bool NotifyIoCtrlServiceWdtStart() { return sendWord("WDT_START") == Delivery::Posted; }

// No boardctld ever opened its queue: nothing clears the watchdog, so there
// is nothing to stop.
bool NotifyIoCtrlServiceWdtStop() { return sendWord("WDT_STOP") != Delivery::Failed; }

bool NotifyIoCtrlServiceFanControlUpdateSetting() { return sendWord("FANSETTING_UPDATE") == Delivery::Posted; }
bool NotifyIoCtrlServiceGpioRestore() { return sendWord("GPIO_RESTORE_SETTINGS") == Delivery::Posted; }
