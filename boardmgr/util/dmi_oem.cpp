// The DMI OEM string 8 record, read through libboardio.
#include "dmi/dmi_data.h"
#include "util/boardio_api.h"
#include "util/util.h"

namespace UTIL {

int GetDMIstringParsedData(DmiData& dmi) {
    // libboardio copies up to 41 bytes without a terminator of its own, so
    // the buffer must be longer than that and zero-filled.
    char buffer[501] = {};
    if (HwmGetWmiDmiOemString8(buffer) != 1) {
        Log_Debug("UTIL", "Get DMI OEM string8 failed.");
        return 0;
    }
    if (buffer[0] == '\0') {
        Log_Info("UTIL", "Get DMI OEM string empty.");
        return 0;
    }
    std::string text = Trim(buffer);
    Log_Info("UTIL", "dmiString %s", text.c_str());
    dmi.ParseDmiData(text);
    return 1;
}

}  // namespace UTIL
