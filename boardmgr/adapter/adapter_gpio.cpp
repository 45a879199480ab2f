// GPIO: EAPI-style ids (single pins, or the bank 0x10000) checked against the
// board's pin type and translated through the model's GPIO id table.
//
// Built so far: the id query and capabilities the manager's id check uses,
// and the extended-I/O query of function support. The pin operations are
// still to come: until then they log their first line and fail with 0.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {

constexpr unsigned int kBankId = 0x10000;
constexpr int kPinTypeDefault = 0;

bool isDioId(unsigned int id) { return (id >= 48 && id <= 55) || (id >= 64 && id <= 71); }
bool noUsableGpio(int gpioType) { return gpioType == 0 || gpioType == 5; }

}  // namespace

unsigned int CHwIoAdapter::TransEapiIdToGpioId(unsigned int id) { return mModelInfo.GetGPIOIDMappingsTbl(id); }

int CHwIoAdapter::GPIOQueryId(unsigned int id) {
    UTIL::Log_Debug(kTag, "GPIOQueryId(Id=%d , Model=%d, Driver=%d)", static_cast<int>(id),
                    mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    if (isDioId(id) && mModelInfo.mGpioPinType == kPinTypeDefault) return -2;
    int result = 0;
    guarded("GPIOQueryId", [&] {
        unsigned int number = TransEapiIdToGpioId(id);
        if (static_cast<int>(number) < 0) {
            result = -2;
        } else if (number == kBankId) {
            result = 1;
        } else {
            result = iolib::QueryGPIOnId(number, mModelInfo.mGpioType);
        }
    });
    return result;
}

int CHwIoAdapter::GPIOGetGpioIdCaps(unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps) {
    if (noUsableGpio(mModelInfo.mGpioType)) {
        UTIL::Log_Info(kTag, "GPIO is not supported.");
        return -2;
    }
    if (IsGetParamAvailable(id, 0) != 1) {
        UTIL::Log_Info(kTag, "IsGetParamAvailable parameter is not valid.");
        return -1;
    }
    return mModelInfo.GetGPIOSupportCaps(id, inputCaps, outputCaps, mModelInfo.mGpioPinType, mExtIoFlag);
}

int CHwIoAdapter::GetGpioExtIoSupportByVORDAN(bool* supported) {
    UTIL::Log_Info(kTag, "GetGpioExtIoSupportByVORDAN");
    int result = 0;
    guarded("GetGpioExtIoSupportByVORDAN", [&] { result = iolib::GetExtIoSupportByVORDAN(supported); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to GetGpioExtIoSupportByVORDAN.");
        return 0;
    }
    UTIL::Log_Info(kTag, "GetGpioExtIoSupportByVORDAN(%s)", *supported ? "supported" : "unsupported");
    return 1;
}

// --- still to come: the pin operations and the sysfs export ---

int CHwIoAdapter::GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int*) {
    UTIL::Log_Debug(kTag, "GPIOGetDirection(Id=%d, BitMask=%d, Model=%d, Driver=%d)", static_cast<int>(id),
                    static_cast<int>(mask), mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    return 0;  // GPIO family: not built yet
}

int CHwIoAdapter::GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions) {
    UTIL::Log_Debug(kTag, "GPIOSetDirection(Id=%d, BitMask=%d, Direction=%d, Model=%d, Driver=%d)",
                    static_cast<int>(id), static_cast<int>(mask), static_cast<int>(directions),
                    mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    return 0;  // GPIO family: not built yet
}

int CHwIoAdapter::GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int*) {
    UTIL::Log_Debug(kTag, "GPIOGetLevel(Id=%d, bitmask=%d) Model=%d Driver=%d", static_cast<int>(id),
                    static_cast<int>(mask), mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    return 0;  // GPIO family: not built yet
}

int CHwIoAdapter::GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels) {
    UTIL::Log_Debug(kTag, "GPIOSetLevel(Id=%d, BitMask=%d, Level=%d, Model=%d, Driver=%d)", static_cast<int>(id),
                    static_cast<int>(mask), static_cast<int>(levels), mModelInfo.mCurrentModelType,
                    mModelInfo.mGpioType);
    return 0;  // GPIO family: not built yet
}

int CHwIoAdapter::GPIOExportSysNode() {
    return 0;  // GPIO family: not built yet
}
