// Fans on the embedded controller: whole curves, fan modes and the
// firmware's per-mode presets. The chip keeps ten points per fan, each an
// on-temperature, an off-temperature (on minus the controller's hysteresis)
// and a setpoint in percent; curves handed in have 4 or 8 points.
// Results: 1 success, 0 failure, -1 invalid argument, -2 fan not mappable
// or hwmon missing. Callers hold the board lock.
#pragma once

#include <cstdint>

#include "fan/fan_types.h"

namespace boardio::EcFanCtrl {

inline constexpr int mFanHysTemp = 5;
inline constexpr int kEcCurvePoints = 10;

int SetEcFanModeByFan(unsigned int ioFanId, int mode);
int SetEcFanPwmDutyByFan(unsigned int ioFanId, uint8_t value);
int GetEcFanPwmDutyByFan(unsigned int ioFanId, uint8_t* value);
int SetEcFanProfileByFan(unsigned int ioFanId, int pointIndex, uint8_t on, uint8_t off, uint8_t duty);
int EcGetFanProfileByFan(unsigned int ioFanId, int pointIndex, uint8_t* on, uint8_t* off, uint8_t* duty);

// A 4-point curve on all ten points (the fourth repeated into points 4..10).
int SetEcDataByFan(unsigned int ioFanId, const FAN_CONTROL_DATA_ELEMENT* curve);
// Points 1..4, or 1..10 for 8 points (the eighth repeated into 8..10).
int SetEcDataByFanStep(unsigned int ioFanId, unsigned int stepCount, const FAN_CONTROL_DATA_ELEMENT* curve);
int GetEcDataByFan(unsigned int ioFanId, FAN_CONTROL_DATA_ELEMENT* curve);
int GetEcDataByFanStep(unsigned int ioFanId, unsigned int stepCount, FAN_CONTROL_DATA_ELEMENT* curve);

// Applies a preset mode from the firmware's per-mode tables to every mapped
// fan and stores the mode.
int SetEcFanModeWithNsmf(const int* fanMapping, int mode, int stepCount);

}  // namespace boardio::EcFanCtrl
