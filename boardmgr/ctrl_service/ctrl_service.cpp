#include "ctrl_service/ctrl_service.h"

#include <chrono>
#include <string>
#include <vector>

#include "platform/host.h"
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

bool sendWord(const char* word) {
    return ranAndExitedZero({kIoCtrlSenderPath, word}, std::chrono::milliseconds(std::chrono::seconds(30)));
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

bool NotifyIoCtrlServiceWdtStart() { return sendWord("WDT_START"); }
bool NotifyIoCtrlServiceWdtStop() { return sendWord("WDT_STOP"); }
bool NotifyIoCtrlServiceFanControlUpdateSetting() { return sendWord("FANSETTING_UPDATE"); }
bool NotifyIoCtrlServiceGpioRestore() { return sendWord("GPIO_RESTORE_SETTINGS"); }
