#include "GpioPinLayout.h"

namespace gpio {

GpioPinLayout layoutFor(int pinType, bool extendedIo) {
    switch (pinType) {
        case 0:
            return {0, extendedIo ? 24 : 8, 1};
        case 1:
            return {1, 8, 4};
        default:  // 2, and any type the page does not know: laid out as 2
            return {pinType, 16, 8};
    }
}

int GpioPinLayout::gpioId(int pin) const {
    if (pin < 0 || pin >= pinCount) return kNoGpioId;
    switch (pinType) {
        case 0:
            return pin;
        case 1:
        case 2:
            // Outputs carry the ids from 64 up, inputs those from 48 up.
            return pin / outputHalf > 0 ? 48 + pin % outputHalf : 64 + pin % outputHalf;
        default:
            return kNoGpioId;
    }
}

uint32_t bankMask(const QList<int>& pins) {
    uint32_t mask = 0;
    for (int pin : pins) mask |= 1u << (static_cast<unsigned>(pin) % 32);
    return mask;
}

uint32_t levelInWord(uint32_t word, int pin) { return (word >> (static_cast<unsigned>(pin) % 32)) & 1u; }

}  // namespace gpio
