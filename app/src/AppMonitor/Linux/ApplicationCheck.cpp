// Alone in its file: a test program that defines checkStatusOfApplication
// itself links that one instead of this.
#include "ProcessCheck.h"

namespace appMonitor {

APPLICATION_STATE checkStatusOfApplication(const Wdt_Application& app) { return sampleApplication(app); }

}  // namespace appMonitor
