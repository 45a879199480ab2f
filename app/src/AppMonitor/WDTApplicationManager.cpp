#include "WDTApplicationManager.h"

namespace appMonitor {

WDTApplicationManager* WDTApplicationManager::Inst() {
    static WDTApplicationManager instance;
    return &instance;
}

}  // namespace appMonitor
