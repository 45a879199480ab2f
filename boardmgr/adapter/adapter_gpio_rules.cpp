// Which GPIO ids, masks and values suit the board's pin type, and which bank
// positions a bank operation walks.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "util/util.h"

namespace {

// Answers two questions from the board's model data without touching a pin: may this GPIO request
// go ahead, and which positions does a bank operation cover. The two checks return 1 or -1; for
// the id 0x10000 they bound the mask (and value), for other ids they look at the id alone. An
// unknown pin type is refused by both checks, while the interval falls back to 0 up to 16.
constexpr unsigned int kBankId = 0x10000;
constexpr int kPinTypeDefault = 0;
constexpr int kPinTypeDio = 1;
constexpr int kPinTypeDio16 = 2;
constexpr int kExtendedIoGpioType = 4;

bool within(unsigned int v, unsigned int low, unsigned int high) { return v >= low && v <= high; }

}  // namespace

int CHwIoAdapter::IsGetParamAvailable(unsigned int id, unsigned int mask) {
    const bool bank = id == kBankId;
    bool valid = false;
    switch (mModelInfo.mGpioPinType) {
        case kPinTypeDefault:
            if (mModelInfo.mGpioType == kExtendedIoGpioType && mExtIoFlag != 0)
                valid = bank ? mask <= 0xffffff : id <= 23;
            else
                valid = bank ? mask <= 0xff : id <= 7;
            break;
        case kPinTypeDio:
            // Eight pins in two runs, hence the 8-bit bank mask: id 51 passes, 52 gives -1, 64
            // passes again.
            valid = bank ? mask <= 0xff : within(id, 48, 51) || within(id, 64, 67);
            break;
        case kPinTypeDio16:
            valid = bank ? mask <= 0xffff : within(id, 48, 55) || within(id, 64, 71);
            break;
        default:
            break;
    }
    return valid ? 1 : -1;
}

int CHwIoAdapter::IsSetParamAvailable(unsigned int id, unsigned int mask, unsigned int value, bool isLevel) {
    const bool bank = id == kBankId;
    bool valid = false;
    switch (mModelInfo.mGpioPinType) {
        case kPinTypeDefault:
            // Both conditions must hold for the 24 pins 0..23; with the flag at 0 the same board
            // is held to 0..7.
            if (mModelInfo.mGpioType == kExtendedIoGpioType && mExtIoFlag != 0)
                valid = bank ? mask <= 0xffffff && value <= 0xffffff : id <= 23;
            else
                valid = bank ? mask <= 0xff && value <= 0xff : id <= 7;
            break;
        // The DIO pins have fixed directions: only levels can be set, and
        // only on the output pins 64 and up.
        case kPinTypeDio:
            // Half of the readable pins can be set, so the bank bound shrinks too: mask 0x10
            // passes the get check but fails here.
            valid = isLevel && (bank ? mask <= 0xf && value <= 0xf : within(id, 64, 67));
            break;
        case kPinTypeDio16:
            valid = isLevel && (bank ? mask <= 0xff && value <= 0xff : within(id, 64, 71));
            break;
        default:
            break;
    }
    return valid ? 1 : -1;
}

// The end is one past the last position: 24 goes with ids 0..23. Either pointer may be null.
void CHwIoAdapter::QueryBankIdInterval(int* begin, int* end) {
    int b = 0, e = 16;
    switch (mModelInfo.mGpioPinType) {
        case kPinTypeDefault:
            if (mModelInfo.mCurrentModelType == 2) {
                b = 9;
                e = 14;
            } else if (mModelInfo.mCurrentModelType == 28 || mModelInfo.mCurrentModelType == 29) {
                e = mExtIoFlag != 0 ? 24 : 8;
            } else {
                e = 8;
            }
            break;
        case kPinTypeDio:
            e = 8;
            break;
        default:
            break;
    }
    if (begin) *begin = b;
    if (end) *end = e;
    UTIL::Log_Debug(adapter_detail::kTag, "idbegin = %d, idend = %d", b, e);
}
