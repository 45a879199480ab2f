// The firmware setup options the library uses, one operation each, over the
// firmware-setup tool (fwsetup/wmi_cmd.h). Every operation returns 1 on
// success and 0 on failure and writes its output only after a successful
// request. Each tool call takes the board lock for itself (fwsetup/wmi_cmd.h);
// callers hold a firmware operation (core/firmware_operation.h) around the
// calls that must land or be read together, and never the board lock.
#pragma once

#include <cstdint>

namespace boardio::wmicontrol {

class WmiControl {
public:
    // Created on first use; creation unlocks the firmware setup once.
    static WmiControl& getInstance();

    // Whether the bridge works (the unlock succeeded, or the platform's WMI
    // driver node exists).
    bool isWmiSupport();

    int SetRtcWakeMode(int value);
    int GetRtcWakeMode(int* value);
    int SetRtcWakeDay(int value);
    int GetRtcWakeDay(int* value);
    int SetFixedTimeDay(int value);
    int GetFixedTimeDay(int* value);
    int SetFixedTimeHour(int value);
    int GetFixedTimeHour(int* value);
    int SetFixedTimeMin(int value);
    int GetFixedTimeMin(int* value);
    int SetFixedTimeSec(int value);
    int GetFixedTimeSec(int* value);

    int SetTeskFanMode(int mode);
    int GetTeskFanMode(int* mode);
    // A manual curve option ("Fan1Temp1", "Fan1FD1RPM1", ...).
    int SetTeskFanData(const char* name, int value);
    int GetTeskFanData(const char* name, int* value);

    // The single preset table (option NSMF): size bytes into buffer.
    int GetNSMF(uint8_t* buffer, int size);
    // The per-mode preset tables: NSMF_NM, and NSMF_SL and NSMF_PF when
    // count is 3; table i goes to buffer + 120 * i, size bytes each.
    int GetModeNSMF(uint8_t* buffer, int size, int count);
    // The fan capability (option Nolv_Va): 160 bytes into buffer.
    int GetFanCapability(uint8_t* buffer);

    int GetTeskExtIoSupportByVORDAN(int* value);
    // Whether the firmware enables the USB port of this name.
    int GetUsbPortEnableStatus(const char* portName, bool* enabled);

    // Runs the unlock again, as a new process would. Tests only.
    void UnlockAgainForTesting() { wmiSupported_ = UnLockWMI(); }

    static constexpr int kModeTableStride = 120;
    static constexpr int kCapabilitySize = 160;

private:
    WmiControl();
    bool UnLockWMI();

    bool wmiSupported_ = false;
};

}  // namespace boardio::wmicontrol
