// GPIO: EAPI-style ids (single pins, or the bank 0x10000) checked against the
// board's pin type and translated through the model's GPIO id table.
//
// A bank operation walks the bank positions one pin at a time; each pin is a
// libboardio call of its own (and takes the board lock by itself), so a bank
// operation is not atomic and a failing pin stops the walk without roll-back.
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
constexpr int kModelTranslatingBank = 2;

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

namespace {

// What tells the four pin operations apart besides their libboardio call.
struct GpioPinOp {
    const char* name;        // the operation, for the exception line
    const char* pinLine;     // logged per bank pin with its GPIO number
    const char* resultLine;  // logged on success with the value
    bool setter;
    bool isLevel;
};

// The shape the four pin operations share. `pin(number, bit, &flag)` makes
// the libboardio call for one pin: a getter fills `flag`, a setter passes on
// `bit` (1 input or high).
template <class PinCall>
int gpioPinOperation(CHwIoAdapter& adapter, const GpioPinOp& op, unsigned int id, unsigned int mask, unsigned int value,
                     unsigned int* out, PinCall&& pin) {
    const ModelInfo& model = adapter.modelInfo();
    if (noUsableGpio(model.mGpioType)) {
        UTIL::Log_Info(kTag, "GPIO is not supported.");
        return -2;
    }
    const int valid =
        op.setter ? adapter.IsSetParamAvailable(id, mask, value, op.isLevel) : adapter.IsGetParamAvailable(id, mask);
    if (valid != 1) {
        UTIL::Log_Info(kTag, op.setter ? "IsSetParamAvailable parameter is not valid."
                                       : "IsGetParamAvailable parameter is not valid.");
        return -1;
    }
    // A getter without an output has nowhere to put the answer.
    if (!op.setter && !out) return -1;
    // Set only once the operation has come to its end: an exception part-way
    // leaves 0, never the success of the pins before it.
    int result = 0;
    guarded(op.name, [&] {
        if (id == kBankId) {
            int begin = 0, end = 0;
            adapter.QueryBankIdInterval(&begin, &end);
            unsigned int collected = 0;
            int last = 0;
            for (int i = begin; i < end; ++i) {
                const unsigned int bit = 1u << i;
                if (!(mask & bit)) continue;
                const unsigned int number = model.mCurrentModelType == kModelTranslatingBank
                                                ? adapter.TransEapiIdToGpioId(static_cast<unsigned int>(i))
                                                : static_cast<unsigned int>(i);
                UTIL::Log_Debug(kTag, op.pinLine, static_cast<int>(number));
                bool flag = false;
                last = pin(number, (value & bit) != 0, &flag);
                if (last != 1) {
                    result = last;
                    return;
                }
                if (flag) collected |= bit;
            }
            if (op.setter) {
                result = last;
                return;
            }
            *out = collected;
            UTIL::Log_Debug(kTag, op.resultLine, static_cast<int>(collected));
            result = 1;
            return;
        }
        const unsigned int number = adapter.TransEapiIdToGpioId(id);
        if (static_cast<int>(number) < 0) {
            result = -2;
            return;
        }
        bool flag = false;
        const int r = pin(number, value == 1, &flag);
        if (r == 1) {
            if (!op.setter) *out = flag ? 1 : 0;
            UTIL::Log_Debug(kTag, op.resultLine, static_cast<int>(op.setter ? value == 1 : flag));
        }
        result = r;
    });
    return result;
}

}  // namespace

int CHwIoAdapter::GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions) {
    UTIL::Log_Debug(kTag, "GPIOGetDirection(Id=%d, BitMask=%d, Model=%d, Driver=%d)", static_cast<int>(id),
                    static_cast<int>(mask), mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    static const GpioPinOp op{"GPIOGetDirection", "GPIOGetDirection GP%d\n", "GPIOGetDirection direction = %d", false,
                              false};
    const int driver = mModelInfo.mGpioType;
    return gpioPinOperation(*this, op, id, mask, 0, directions, [driver](unsigned int number, bool, bool* input) {
        return iolib::GetGPIOnInputOrOutput(number, input, driver);
    });
}

int CHwIoAdapter::GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions) {
    UTIL::Log_Debug(kTag, "GPIOSetDirection(Id=%d, BitMask=%d, Direction=%d, Model=%d, Driver=%d)",
                    static_cast<int>(id), static_cast<int>(mask), static_cast<int>(directions),
                    mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    static const GpioPinOp op{"GPIOSetDirection", "GPIOSetDirection GP%d\n", "GPIOSetDirection direction = %d\n", true,
                              false};
    const int driver = mModelInfo.mGpioType;
    return gpioPinOperation(*this, op, id, mask, directions, nullptr, [driver](unsigned int number, bool input, bool*) {
        return iolib::SetGPIOnInputOrOutput(number, input, driver);
    });
}

int CHwIoAdapter::GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* levels) {
    UTIL::Log_Debug(kTag, "GPIOGetLevel(Id=%d, bitmask=%d) Model=%d Driver=%d", static_cast<int>(id),
                    static_cast<int>(mask), mModelInfo.mCurrentModelType, mModelInfo.mGpioType);
    static const GpioPinOp op{"GPIOGetLevel", "GPIOGetLevel GP%d\n", "GPIOGetLevel level = %d", false, true};
    const int driver = mModelInfo.mGpioType;
    return gpioPinOperation(*this, op, id, mask, 0, levels, [driver](unsigned int number, bool, bool* high) {
        return iolib::GetGPIOnValue(number, high, driver);
    });
}

int CHwIoAdapter::GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels) {
    UTIL::Log_Debug(kTag, "GPIOSetLevel(Id=%d, BitMask=%d, Level=%d, Model=%d, Driver=%d)", static_cast<int>(id),
                    static_cast<int>(mask), static_cast<int>(levels), mModelInfo.mCurrentModelType,
                    mModelInfo.mGpioType);
    static const GpioPinOp op{"GPIOSetLevel", "GPIOSetLevel GP%d\n;", "GPIOSetLevel level = %d\n", true, true};
    const int driver = mModelInfo.mGpioType;
    return gpioPinOperation(*this, op, id, mask, levels, nullptr, [driver](unsigned int number, bool high, bool*) {
        return iolib::SetGPIOnValue(number, high, driver);
    });
}

int CHwIoAdapter::GPIOExportSysNode() {
    int result = 0;
    guarded("GPIOExportSysNode", [&] { result = iolib::SetGPIOnSysNodeExport(mModelInfo.mGpioType); });
    return result;
}
