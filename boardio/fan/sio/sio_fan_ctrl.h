// Fans on the Super I/O chip (the "nct61x6*" platform device): four-point
// SmartFan curves with duties 0..255, fan modes and the firmware's per-mode
// presets. d is the chip fan number 1..5, a position 1..4 a curve point.
// Results: 1 success, 0 failure, -1 invalid argument, -2 fan not mappable
// or device missing. Callers hold the board lock.
#pragma once

#include <cstdint>

#include "fan/fan_types.h"

namespace boardio::SioFanCtrl {

// io fan id 0..4 -> 1..5; -2 for any other value.
int TransFanIdToSioFanId(unsigned int ioFanId);

int SetSioDataByFan(unsigned int ioFanId, const FAN_CONTROL_DATA_ELEMENT* curve);
int GetSioDataByFan(unsigned int ioFanId, FAN_CONTROL_DATA_ELEMENT* curve);
// The mode on chip fans 1..5 whatever the board's fan mapping; the last fan's result.
int SetSioFanMode(int mode);
int SetSioFanModeByFan(unsigned int ioFanId, int mode);
int SioSetFanModeSysfs(int d, int mode);

int SioSetFanProfileTemp(int d, int position, uint8_t value);
int SioSetFanProfileRpm(int d, int position, uint8_t value);
int SioGetFanProfileTemp(int d, int position, uint8_t* value);
int SioGetFanProfileRpm(int d, int position, uint8_t* value);

// Applies a preset mode from the firmware's per-mode tables to every mapped
// fan and stores the mode.
int SetFanModeWithNsmf(const int* fanMapping, int mode);

}  // namespace boardio::SioFanCtrl
