#include "fwsetup/setup_password.h"

#include "config/config_store.h"

namespace boardio {

std::string FwSetupPassword() {
    ConfigItems items = {{kSetupPasswordElement, ""}};
    if (!GetLogConfig(&items)) return kDefaultSetupPassword;
    const std::string& value = items[kSetupPasswordElement];
    return value.empty() ? std::string(kDefaultSetupPassword) : value;
}

}  // namespace boardio
