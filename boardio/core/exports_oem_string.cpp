// The firmware's OEM string 8, as dmidecode prints it.
#include <cstring>

#include "core/exports_common.h"
#include "platform/host.h"

using namespace boardio;

BOARDIO_API int HwmGetWmiDmiOemString8(char* buffer) {
    if (anyNull(buffer)) return -1;
    auto result = platform::run({"dmidecode", "--oem-string", "8"});
    if (!result.started) return -2;
    constexpr size_t kMaxRead = 41;
    char text[kMaxRead + 1] = {};
    size_t got = std::min(result.output.size(), kMaxRead);
    std::memcpy(text, result.output.data(), got);
    // The caller's zero-filled buffer gets the bytes up to the first NUL;
    // the trailing newline stays for the caller to trim.
    size_t copy = strnlen(text, got);
    std::memcpy(buffer, text, copy);
    Log_Debug(TESKIOLIB_LOG_TAG, "HwmGetWmiDmiOemString8 - DmiString = %s", text);
    return got > 0 ? 1 : 0;
}
