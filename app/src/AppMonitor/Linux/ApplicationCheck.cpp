// Alone in its file: a test program that defines checkStatusOfApplication
// itself links that one instead of this.
#include "ProcessCheck.h"

namespace appMonitor {

APPLICATION_STATE checkStatusOfApplication(const Wdt_Application& app, const std::vector<pid_t>& pids) {
    return sampleApplication(app, pids);
}

}  // namespace appMonitor
