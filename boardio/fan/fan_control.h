// The fan layer: fan modes and curves, stored as firmware setup options and
// written to the fan hardware of the back-end's fan io type (0 Super I/O,
// 1 embedded controller). No object state: one process-wide value, the fan
// mode last stored in or read from the firmware. Every entry is reached with
// the board lock held (the back-end slots 24 to 35).
//
// Results: 1 success, 0 failure, -1 invalid argument, -2 not supported or
// out of range; back-end results pass through where noted.
#pragma once

#include <cstdint>

#include "fan/fan_capability.h"
#include "fan/fan_types.h"

namespace boardio::FanCtrl {

// The fan mode last stored in or read from option TESKFanMode; -1 at load.
extern int gCurrentFanMode;

// The fan mode, capability and tables back to their values at load. Tests only.
void ResetFanStateForTesting();

// --- back-end slots 24 to 35 ---
int FanControlSetNormalMode(const int* fanMapping, uint8_t ioType);
int FanControlSetFanModeWithNsmf(const int* fanMapping, int mode, uint8_t ioType);
int FanControlSetManualModeByFan(uint8_t fanIndex, uint8_t ioFanId, uint8_t temp1, uint8_t temp2, uint8_t temp3,
                                 uint8_t temp4, uint8_t duty1, uint8_t duty2, uint8_t duty3, uint8_t duty4,
                                 uint8_t ioType);
int FanControlSetManualByFanStep(uint8_t fanIndex, uint8_t ioFanId, uint8_t stepCount, const uint32_t* temps,
                                 const uint32_t* duties, uint8_t ioType);
int FanControlSetDataForCurrentByFan(uint8_t ioFanId, uint8_t temp1, uint8_t temp2, uint8_t temp3, uint8_t temp4,
                                     uint8_t duty1, uint8_t duty2, uint8_t duty3, uint8_t duty4, uint8_t ioType);
int FanControlSetDataForCurrentByFanStep(uint8_t ioFanId, uint8_t stepCount, const uint32_t* temps,
                                         const uint32_t* duties, uint8_t ioType);
int FanControlGetDataForCurrentByFan(uint8_t ioFanId, uint8_t* temp1, uint8_t* temp2, uint8_t* temp3, uint8_t* temp4,
                                     uint8_t* duty1, uint8_t* duty2, uint8_t* duty3, uint8_t* duty4, uint8_t ioType);
int FanControlGetDataForCurrentByFanStep(uint8_t ioFanId, uint8_t stepCount, uint32_t* temps, uint32_t* duties,
                                         uint8_t ioType);
int FanControlGetWmiFanModeNum(int* mode);
int FanControlSetFanModeNum(int mode, uint8_t ioType);
int FanControlSetFanModeForCurrent(int mode, uint8_t ioType);

// --- used by the back-ends ---
// Stores the mode in option TESKFanMode.
int FanControlSetWmiFanModeNum(int mode, uint8_t ioType);
// Writes the 4-point curve options of a fan index.
int FanControlSetWmiManualDataByFan(uint8_t fanIndex, const FAN_CONTROL_DATA_ELEMENT& curve);
// Writes the 8 or 16 curve options of a fan index, in table order.
int FanControlSetWmiManualDataByFanStep(uint8_t fanIndex, uint8_t stepCount, const FAN_CONTROL_DATA_ELEMENT& curve);
// Whether option TESKFanMode can be read.
int FanControlIsWmiSupport(bool* supported);
// value with the bits selected by mask replaced by those of bits.
uint8_t GetResultValueByMakedValue(uint8_t value, uint8_t mask, uint8_t bits);

}  // namespace boardio::FanCtrl
