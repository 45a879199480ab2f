// Feature support (codes 1-10), product class and GPIO pin type.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {

enum FunctionSupportType {
    kHardwareMonitor = 1,
    kWatchdog = 2,
    kPowerSchedule = 3,
    kGpio = 4,
    kFanControl = 5,
    kI2c = 6,
    kUsbPower = 7,
    kSleep = 8,
    kExtendedIo = 9,
    kBuzzer = 10,
};

constexpr int kFans = 5;
constexpr int kExtendedIoGpioType = 4;

}  // namespace

// A null output cannot take the answer: -1 (every caller passes one).
int CHwIoAdapter::GetFunctionSupport(int funType, bool* supported) {
    UTIL::Log_Debug(kTag, "GetFunctionSupport(funType=%d)", funType);
    if (!supported) return -1;
    *supported = false;
    int result = 0;
    guarded("GetFunctionSupport", [&] {
        switch (funType) {
            case kHardwareMonitor:
                *supported = mModelInfo.isHwMonitorSupported();
                break;
            case kWatchdog:
                *supported = mModelInfo.isWDTSupported();
                break;
            case kPowerSchedule:
                *supported = mModelInfo.isPwrScheduleSupported();
                break;
            case kGpio:
                *supported = mModelInfo.isGPIOSupported();
                break;
            case kFanControl: {
                // A mode read once can be read: the read is a firmware
                // operation, and beside other users' curves it would wait for
                // them whole, past a client's reply wait. A no, also of a read
                // that failed, is asked again. A model without fan control
                // asks the firmware nothing.
                int mode = 0;
                if (mModelInfo.isFanControlSupported() && (mFanModeReadable || GetFanControlFanMode(&mode) == 1)) {
                    for (unsigned int fan = 0; fan < kFans; ++fan) {
                        bool present = false;
                        if (GetFanControlFanSupport(fan, &present) == 1 && present) {
                            *supported = true;
                            break;
                        }
                    }
                }
                break;
            }
            case kI2c:
                *supported = mModelInfo.isI2cSupported();
                break;
            case kUsbPower: {
                unsigned int switches = 0;
                int r = GetUsbPowerSWSupport(&switches);
                if (r != 1) {
                    result = r;
                    return;
                }
                *supported = switches != 0;
                break;
            }
            case kSleep: {
                bool sleep = false;
                *supported = GetPowerScheduleSleepSupport(&sleep) == 1 && sleep;
                break;
            }
            case kExtendedIo:
                if (mModelInfo.mGpioType != kExtendedIoGpioType) mExtIoFlag = 0;
                if (mExtIoFlag == 0 || mExtIoFlag == 1) {
                    *supported = mExtIoFlag == 1;
                } else {
                    // Asked once: a failed query counts as no extended I/O.
                    // Kept once answered: a question meanwhile asks too, not
                    // a no of a query still running.
                    bool present = false;
                    *supported = GetGpioExtIoSupportByVORDAN(&present) == 1 && present;
                    mExtIoFlag = *supported ? 1 : 0;
                }
                break;
            case kBuzzer:
                *supported = mModelInfo.isBeepSupported();
                break;
            default:
                break;
        }
        result = 1;
    });
    return result;
}

int CHwIoAdapter::GetProductInfo(int* product) {
    if (!product) return -1;
    int value = 3;
    if (isModelSupported()) {
        value = 2;
        if (mModelInfo.mCurrentModelType == 34) {
            bool miniPc = false;
            guarded("GetProductInfo", [&] { miniPc = UTIL::IsKybMiniPcDevice(); });
            value = miniPc ? 3 : 1;
        }
    }
    *product = value;
    UTIL::Log_Debug(kTag, "GetProductInfo(product=%d)", value);
    return 1;
}

int CHwIoAdapter::GetGpioPinType(int* pinType) {
    if (!pinType) return -1;
    *pinType = mModelInfo.mGpioPinType;
    UTIL::Log_Debug(kTag, "GetGpioPinType = %d", mModelInfo.mGpioPinType);
    return 1;
}
