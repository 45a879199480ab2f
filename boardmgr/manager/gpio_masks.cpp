/*
 * Chooses a GPIO mask from the operation, the id and the pin type, testing for single pins before
 * the bank id, and keeps no state.
 */
#include "manager/gpio_masks.h"

namespace gpio_masks {
namespace {

constexpr unsigned int kBankId = 0x10000;

bool singlePin(unsigned int id) { return id <= 23 || (id >= 48 && id <= 55) || (id >= 64 && id <= 71); }

}  // namespace

bool derivedMask(Use use, unsigned int id, int pinType, int extIoFlag, unsigned int* mask) {
    *mask = 0;
    if (singlePin(id)) {
        *mask = 1;
        return true;
    }
    if (id != kBankId) return true;
    switch (pinType) {
        case 0:
            *mask = extIoFlag != 0 ? 0xffffff : 0xff;
            return true;
        case 1:
            // A refusal returns with *mask still 0 from the start of the function, not with a
            // stale value.
            if (use == Use::SetDirection) return false;
            *mask = use == Use::SetLevel ? 0xf : 0xff;
            return true;
        case 2:
            if (use == Use::SetDirection) return false;
            *mask = use == Use::SetLevel ? 0xff : 0xffff;
            return true;
        default:
            return true;
    }
}

}  // namespace gpio_masks
