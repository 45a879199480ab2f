// Single attributes of the embedded controller's fans (the "it5125" hwmon)
// and the duty conversions. d is the chip fan number 1..5, a point index
// 0..9 names curve point index + 1. The hwmon is looked up on every access.
//
// Results: 1 success, 0 the attribute could not be read or written, -1 a
// null output, -2 the hwmon is missing or the fan cannot be mapped.
#pragma once

#include <cstdint>

namespace boardio::EcFanInternal {

inline constexpr const char* kEcFanHwmonName = "it5125";

int EcGetFanProfileOnTemperature(int d, int pointIndex, uint8_t* value);
int EcGetFanProfileOffTemperature(int d, int pointIndex, uint8_t* value);
int EcGetFanProfileSetpoint(int d, int pointIndex, uint8_t* value);
int EcSetFanProfileOnTemperature(int d, int pointIndex, uint8_t value);
int EcSetFanProfileOffTemperature(int d, int pointIndex, uint8_t value);
int EcSetFanProfileSetpoint(int d, int pointIndex, uint8_t value);

int EcGetFanPwm(int d, uint8_t* value);
int EcSetFanPwm(int d, uint8_t value);
int EcGetFanTestMode(int d, uint8_t* mode);
// DISABLE: fixed PWM at full speed; every other mode: the curve.
int EcSetFanTestMode(int d, int mode);

// io fan id 0..4 -> chip fan number 1..5; -2 above 4.
int TransFanIdToecFanId(unsigned int ioFanId, int* d);

// Duty 0..255 <-> percent 0..100, rounded half away from zero, kept to 8 bits.
uint8_t FdrmpToPwm(uint8_t duty);
uint8_t PwmToFdrmp(uint8_t percent);

}  // namespace boardio::EcFanInternal
