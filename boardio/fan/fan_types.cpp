/*
 * Builds the two tables of option names at compile time, with one macro per curve size writing the
 * row of a fan. Both tables keep the same order within a row, so the duty that belongs to a
 * temperature lies as many entries further on as the curve has points.
 */
#include "fan/fan_types.h"

namespace boardio {

// The # operator turns n into text and adjacent literals join, so FAN_4STEP_ROW(2) begins with
// "Fan2Temp1" and its fifth entry is "Fan2FD1RPM1".
#define FAN_4STEP_ROW(n)                                                                            \
    {                                                                                               \
        "Fan" #n "Temp1", "Fan" #n "Temp2", "Fan" #n "Temp3", "Fan" #n "Temp4", "Fan" #n "FD1RPM1", \
            "Fan" #n "FD2RPM2", "Fan" #n "FD3RPM3", "Fan" #n "FD4RPM4"                              \
    }
#define FAN_8STEP_ROW(n)                                                                                            \
    {                                                                                                               \
        "Fan" #n "Temp1", "Fan" #n "Temp2", "Fan" #n "Temp3", "Fan" #n "Temp4", "Fan" #n "Temp5", "Fan" #n "Temp6", \
            "Fan" #n "Temp7", "Fan" #n "Temp8", "Fan" #n "FD1RPM1", "Fan" #n "FD2RPM2", "Fan" #n "FD3RPM3",         \
            "Fan" #n "FD4RPM4", "Fan" #n "FD5RPM5", "Fan" #n "FD6RPM6", "Fan" #n "FD7RPM7", "Fan" #n "FD8RPM8"      \
    }

const char FAN_CONTROL_WMI_STR[kFanCount][8][kFanOptionNameMax] = {
    FAN_4STEP_ROW(1), FAN_4STEP_ROW(2), FAN_4STEP_ROW(3), FAN_4STEP_ROW(4), FAN_4STEP_ROW(5),
};

const char FAN_CONTROL_EC_8STEP_WMI_STR[kFanCount][16][kFanOptionNameMax] = {
    FAN_8STEP_ROW(1), FAN_8STEP_ROW(2), FAN_8STEP_ROW(3), FAN_8STEP_ROW(4), FAN_8STEP_ROW(5),
};

#undef FAN_4STEP_ROW
#undef FAN_8STEP_ROW

}  // namespace boardio
