// Sensor readings of boards whose hardware monitor is the IT5125 embedded
// controller (hwmon "name" "it5125"). Which input carries a sensor depends
// on the board's EC type (1..6). The callers hold the board lock; the
// device folder found is checked by its name before every reading and
// looked up again when that fails (findHwmonByName).
//
// Results: 1 success, 0 attribute unreadable, -2 id or EC type not served
// or device missing. Outputs are written only on success.
#pragma once

namespace boardio::EcHwMonitor {

inline constexpr const char* kEcHwmonName = "it5125";
inline constexpr const char* kLogTag = "EcHwMonitor";

int EcGetTemperature(int id, float* degrees, int ecType);
int EcGetFanSpeed(int id, int* rpm, int ecType);
// No divider resistors: the controller reports the rail itself.
int EcGetVoltage(int id, float* volts, int ecType);

// Input n of the controller ("temp%d_input", "fan%d_input", "in%d_input").
int It5125ReadTemp(int n, int* value);
int It5125ReadFan(int n, int* value);
int It5125ReadVolt(int n, int* value);

// The input number a sensor id reads on an EC type, or -1 when the type
// does not have that sensor.
int TempInputOf(int id, int ecType);
int FanInputOf(int id, int ecType);
int VoltInputOf(int id, int ecType);

}  // namespace boardio::EcHwMonitor
