// What the firmware says about the fans: the fan capability (which modes
// exist, points per curve, which fans take manual curves) and the preset
// curve tables (NSMF), read through the firmware-setup bridge at most once
// per process each and kept for the process's life.
//
// No lock of its own: callers hold a firmware operation (the fan slots read
// the capability first, core/io_control_base_fan.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "fan/fan_types.h"

namespace boardio {

struct FanControlCapability {
    std::string version = "-1";           // the firmware's fan-interface version
    int fanModeVersion = -1;              // -1 not read yet, 0 no firmware fan interface, 1 read
    int modeTableCount = 1;               // per-mode preset tables offered (1 or 3)
    int fanCurveStep = 4;                 // points per curve
    uint8_t fanModeListBitMap = 7;        // bit m: FAN_MODE m offered
    uint16_t fanSupportManualBitMap = 0;  // bit n: fan index n takes manual curves
};

namespace FanCtrl {

inline constexpr int kNsmfSize = 60;
inline constexpr int kNsmfModeSlots = 3;
inline constexpr int kNsmfModeSlotSize = 120;

// Process-wide values. Readiness and support bits are only ever set.
extern uint8_t NSMF[kNsmfSize];  // the single preset table (option NSMF)
// The per-mode tables, slot i at NSMF_MODE + kNsmfModeSlotSize * i: NORMAL, SILENT, PERFORMANCE.
extern uint8_t NSMF_MODE[kNsmfModeSlots * kNsmfModeSlotSize];
extern bool NSMFDataReady;
extern bool NSMFModeDataReady;
extern uint8_t gSupportedFanByNsmf;
extern FanControlCapability mFanControlCapability;

// Back to the values at load, as in a new process. Tests only.
void ResetFanTablesForTesting();

// --- back-end slots 36 to 39 ---
// A fan's curve in the single table: temperatures and duties 1..4.
int FanControlGetNsmfDataByFan(uint8_t fanIndex, uint8_t* temp1, uint8_t* temp2, uint8_t* temp3, uint8_t* temp4,
                               uint8_t* duty1, uint8_t* duty2, uint8_t* duty3, uint8_t* duty4, uint8_t ioType);
// A fan's curve in the per-mode table of a preset mode, 4 or 8 points.
int FanControlGetNsmfDataByFanStep(uint8_t fanIndex, uint8_t mode, uint8_t stepCount, uint32_t* temps, uint32_t* duties,
                                   uint8_t ioType);
int FanControlGetFanCapability(int* fanModeVersion, int* fanCurveStep, int* fanModeListBitMap,
                               int* fanSupportManualBitMap, uint8_t ioType);
// Whether the fan has a curve in the preset table the firmware offers.
int GetFanSupportByNsmf(unsigned int fanIndex, bool* supported, uint8_t ioType);

// --- the capability, read once per process by the first fan slot; always 1 ---
int FanControlGetWmiFanCapability();

// --- table reads ---
// Single table: 60 bytes for io type 1, 40 for io type 0; -1 for another io type.
int FanControlGetWmiNsmf(uint8_t* buffer, uint8_t ioType);
// Per-mode tables: 40 bytes a slot, 60 for io type 1, 120 for io type 1 with 8-point curves.
int FanControlGetWmiModeNsmf(uint8_t* buffer, uint8_t ioType);
int FanControlGetWmiNsmfBySize(uint8_t* buffer, int size);
int FanControlGetWmiModeNsmfBySize(uint8_t* buffer, int size);

void SetSupportOn(int fanIndex);
bool CheckFanSupportedByNsmf(int fanIndex);
// Preset table slot of a mode: NORMAL 0, SILENT 1, PERFORMANCE 2, else -1.
int FanControlConvertFanMode2NsmfFIndex(int mode);

}  // namespace FanCtrl
}  // namespace boardio
