#include "config/secret_settings.h"

#include <regex>

namespace boardio {

std::string MaskSecretSettings(const std::string& xmlText) {
    static const std::regex secret(std::string("(<") + kSetupPasswordSetting + "(\\s[^>]*)?>)[^<]*(</" +
                                   kSetupPasswordSetting + "\\s*>)");
    return std::regex_replace(xmlText, secret, std::string("$1") + kMaskedSetting + "$3");
}

}  // namespace boardio
