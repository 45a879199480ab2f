// The board's DMI OEM string 8 record: where the board's GPIO hangs and which
// firmware fan drives each board fan, for models whose columns come from DMI.
//
// Layout (at least 21 characters): "NOLV", digit, digit, 8 unread characters,
// two-digit GPIO source, two-digit number, three digits, then up to five fan
// map characters.
#pragma once

#include <cstdint>
#include <string>

// GPIO source values of the record.
inline constexpr int DMI_GPIO_NOT_SUPPORT = 0;
inline constexpr int DMI_GPIO_SIO = 10;
inline constexpr int DMI_GPIO_SMBUS_TYPE1 = 20;
inline constexpr int DMI_GPIO_SMBUS_TYPE2 = 21;
inline constexpr int DMI_GPIO_I2C = 22;
inline constexpr int DMI_GPIO_PCH = 30;
inline constexpr int DMI_GPIO_EC_CH0 = 39;
inline constexpr int DMI_GPIO_EC_CH5 = 44;

class DmiData {
public:
    // 1 parsed, 0 empty or malformed, -2 not a record of this family.
    int ParseDmiData(const std::string& text);

    std::string mOemPrefix;
    uint8_t mNumber4 = 0;
    uint8_t mNumber5 = 0;
    uint8_t mGPIOSource = 0;
    uint8_t mNumber16 = 0;
    uint8_t mNumber18 = 0;
    uint8_t mNumber19 = 0;
    uint8_t mNumber20 = 0;
    std::string mFanMapText;  // one character per fan index 0..4, five or fewer
    bool mDmiStringAvailable = false;
};
