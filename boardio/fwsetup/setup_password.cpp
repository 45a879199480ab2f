/*
 * Looks up the configured setup password, using the default when the lookup fails or the value is
 * empty.
 */
#include "fwsetup/setup_password.h"

#include "config/config_store.h"

namespace boardio {

std::string FwSetupPassword() {
    ConfigItems items = {{kSetupPasswordSetting, ""}};
    if (!GetLogConfig(&items)) return kDefaultSetupPassword;
    const std::string& value = items[kSetupPasswordSetting];
    return value.empty() ? std::string(kDefaultSetupPassword) : value;
}

}  // namespace boardio
