/*
 * Fills DmiData's fields from fixed positions of the OEM text, setting mDmiStringAvailable only
 * after the prefix matches and every number converts.
 */
#include "dmi/dmi_data.h"

#include <stdexcept>

#include "util/util.h"

namespace {

constexpr const char* kTag = "ModelInfo";

// The number at [pos, pos + len) read as a decimal string-to-integer
// conversion reads it; throws when there is none.
uint8_t numberAt(const std::string& text, size_t pos, size_t len) {
    // At pos == size, substr would give an empty string and stoi an error without the position;
    // this test names it.
    if (pos >= text.size()) throw std::out_of_range("DMI OEM string too short at position " + std::to_string(pos));
    return static_cast<uint8_t>(std::stoi(text.substr(pos, len)));
}

}  // namespace

int DmiData::ParseDmiData(const std::string& text) {
    UTIL::Log_Info(kTag, "Try to parse DMI OEM String : %s", text.c_str());
    if (text.empty()) {
        UTIL::Log_Error(kTag, "ParseDmiData , Invalid DMI OEM String8");
        return 0;
    }
    mOemPrefix = text.substr(0, 4);
    if (mOemPrefix != "NOLV") {
        UTIL::Log_Error(kTag, "ParseDmiData , Not NOLV Related Model");
        return -2;
    }
    try {
        // NOLV10BRV00000100000012000 gives 1, 0, GPIO source 10, then zeros. A throw part way
        // keeps the numbers already stored.
        mNumber4 = numberAt(text, 4, 1);
        mNumber5 = numberAt(text, 5, 1);
        mGPIOSource = numberAt(text, 14, 2);
        mNumber16 = numberAt(text, 16, 2);
        mNumber18 = numberAt(text, 18, 1);
        mNumber19 = numberAt(text, 19, 1);
        mNumber20 = numberAt(text, 20, 1);
    } catch (const std::exception& e) {
        UTIL::Log_Error(kTag, "ParseDmiData , Error :%s", e.what());
        return 0;
    }
    // The map is optional: exactly 21 characters leave it empty, while the sample above yields
    // 12000.
    mFanMapText = text.size() > 21 ? text.substr(21, 5) : std::string();
    mDmiStringAvailable = true;
    return 1;
}
