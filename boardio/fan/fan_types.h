// What the fan layer and its two back-ends share besides the public fan
// modes and curve record (boardio/boardio.h): io types and the manual-curve
// option names.
//
// Fan numbering: a fan index 0..4 is the board's fan (option names "Fan1" to
// "Fan5", preset-table blocks, capability bits); an io fan id 0..4 is the
// fan on the chip, whose attributes carry io fan id + 1; the fan mapping
// (five ints by fan index, -1 for no fan) ties them together. The fan io
// type is 0 Super I/O, 1 embedded controller. Duty is 0..255 everywhere but
// inside the embedded-controller back-end.
#pragma once

#include <cstdint>

#include "boardio/boardio.h"

namespace boardio {

inline constexpr uint8_t FAN_IO_TYPE_SIO = 0;
inline constexpr uint8_t FAN_IO_TYPE_EC = 1;
inline constexpr int kFanCount = 5;
inline constexpr int kMaxCurvePoints = 8;

static_assert(sizeof(FAN_CONTROL_DATA_ELEMENT) == 24);

// Firmware option names of the manual curves, one row per fan index:
// temperatures 1..4 then duties 1..4, or temperatures 1..8 then duties 1..8.
inline constexpr int kFanOptionNameMax = 20;
extern const char FAN_CONTROL_WMI_STR[kFanCount][8][kFanOptionNameMax];
extern const char FAN_CONTROL_EC_8STEP_WMI_STR[kFanCount][16][kFanOptionNameMax];

}  // namespace boardio
