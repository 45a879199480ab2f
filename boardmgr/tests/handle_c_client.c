/* A C program on libboardmgr.so's handle interface: every function with a
 * null handle (all must give 0), then one handle on the board the process
 * runs on. Prints "null=<sum of results> supported=<0|1> product=<n>". */
#include <stdio.h>

#include "boardmgr/hw_io_handle.h"

/* Checks from plain C that the handle interface can be compiled, linked and called without any C++
   in the caller. Every function is first called with a null handle and the results are added up,
   before any handle exists. Then main opens one handle, reads the identification and the product
   through it, disposes it and prints everything on one line. The exit status is 0 whatever the
   calls gave, so the printed line is the real outcome, and whoever starts the program has to
   compare it. */
static int withNullHandle(void) {
    void* h = NULL;
    /* The outputs are real, zeroed storage, so the null handle is the reason a call has to give 0,
       not a null output pointer. Sixteen ints cover the widest call, the full-week getter, which
       takes i[0] to i[13]. */
    int i[16] = {0};
    unsigned int u[16] = {0};
    float f = 0;
    bool b = false;
    char text[64] = "";
    unsigned char bytes[8] = {0};
    int sum = 0;
    sum += _HwmGetTemperature(h, 1, &f) + _HwmGetFanSpeed(h, 1, &i[0]) + _HwmGetVoltage(h, 1, &f);
    sum += _GetWatchdogCapability(h, &i[0], &i[1], &i[2]) + _DisableWatchdogTimer(h) + _SetWatchdogTimerValue(h, 30);
    sum += _GetWatchdogTimerValue(h, &u[0]) + _WDogStart(h, true, 0, 10, 30) + _WDogStop(h) + _WDogClearTimer(h);
    sum += _WDogGetWdtServiceStatus(h, &b) + _GetWdtConfigData(h, &i[0], &i[1], &i[2], &i[3]);
    sum += _GPIOQueryId(h, 1, &u[0], &u[1]) + _GPIOGetDirection(h, 1, 1, &u[0]) + _GPIOSetDirection(h, 1, 1, 1);
    sum += _GPIOGetLevel(h, 1, 1, &u[0]) + _GPIOSetLevel(h, 1, 1, 1) + _GPIOExportSysNode(h);
    sum += _I2CGetBusCap(h, 0, &u[0]) + _I2CProbeDevice(h, 0, 0x50);
    sum += _I2CAccess(h, 0, 0x50, 1, bytes, 1, 1, bytes) + _I2CAccessRaw(h, 0, 0x50, 1, bytes, 1, bytes);
    sum += _DisplayBackLightGetEnable(h, 0, &u[0]) + _DisplayBackLightSetEnable(h, 0, 1);
    sum += _DisplayGetBrightness(h, 0, &u[0]) + _DisplaySetBrightness(h, 0, 50);
    sum += _GetDevicePowerSchedule(h, 1, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5]);
    sum += _SetDevicePowerSchedule(h, 1, 1, 1, 1, 8, 0, 0, false);
    sum += _GetDevicePowerScheduleFullWeek(h, 1, &b, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7], &i[8],
                                           &i[9], &i[10], &i[11], &i[12], &i[13]);
    sum += _SetDevicePowerScheduleFullWeek(h, 1, true, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
    sum += _IsModelSupported(h, &b) + _GetFunctionSupport(h, &b, 4) + _Beep(h, 1000, 10);
    sum += _GetFanControlFanMode(h, &i[0]) + _SetFanControlFanMode(h, 1) + _GetFanControlFanSupport(h, 0, &b);
    sum += _SetFanControlNormalMode(h) + _SetFanControlFanModeWithNsmf(h, 1);
    sum += _SetFanControlManualModeByFan(h, 0, 1, 2, 3, 4, 5, 6, 7, 8);
    /* The step calls take two arrays of four, so one buffer is split: u[0] to u[3] and u[4] to
       u[7]. */
    sum += _SetFanControlManualByFanStep(h, 0, 4, &u[0], &u[4]);
    sum += _GetFanControlFanDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
    sum += _GetFanControlFanDataByFanStep(h, 0, 4, &u[0], &u[4]);
    sum += _GetFanControlNsmfDataByFan(h, 0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]);
    sum += _GetFanControlNsmfDataByFanStep(h, 0, 1, 4, &u[0], &u[4]);
    sum += _GetFanControlCapability(h, &i[0], &i[1], &i[2], &i[3]);
    sum += _GetSupportedVoltageGroup(h, text, text, &u[0], &u[1]);
    sum += _GetSupportedTemperatureGroup(h, text, text, &u[0], &u[1]);
    sum += _GetSupportedFanSpeedGroup(h, text, text, &u[0], &u[1]);
    sum += _GetDeviceProductInfo(h, &i[0]) + _GetGpioPinType(h, &i[0]) + _HwmBoardStrGetData(h, 1, text, &u[0]);
    sum += _GetUsbPowerStatusBySingle(h, 0, &b) + _GetUsbPowerStatusByGroup(h, &u[0]) + _GetUsbPowerSWSupport(h, &u[0]);
    sum += _SetUsbPowerBySingle(h, 0, true) + _SetUsbPowerByGroup(h, 1) + _RefreshUsbPowerBySingle(h, 0, 100);
    sum += _RefreshUsbPowerByGroup(h, 1, 100) + _GetUsbPowerAvailableUsbPort(h, 0, text, (int)sizeof text);
    sum += _GetUsbPowerCorrespondingSwitch(h, text, &i[0]);
    /* Dispose returns nothing to add to the sum; this call shows that a null handle is accepted
       here too. */
    DisposeTeskCHwIoMgrClass(h);
    return sum;
}

int main(void) {
    int nullSum = withNullHandle();
    void* h = CreateTeskCHwIoManagerClass();
    bool supported = false;
    /* Starts at -1 so that a product that was never written shows up in the printed line. If no
       handle could be created, the line ends with handle=0 supported=0 product=-1. */
    int product = -1;
    if (h) {
        _IsModelSupported(h, &supported);
        _GetDeviceProductInfo(h, &product);
        DisposeTeskCHwIoMgrClass(h);
    }
    printf("null=%d handle=%d supported=%d product=%d\n", nullSum, h != NULL, supported ? 1 : 0, product);
    return 0;
}
