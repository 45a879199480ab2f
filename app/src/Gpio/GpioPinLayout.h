// How a board's GPIO pins are counted and numbered, by the pin type the
// board reports. Rows of the GPIO table are pin numbers from 0; the ids are
// what the board API takes for each pin.
#pragma once

#include <QList>
#include <cstdint>

namespace gpio {

// The board API's bank id: the levels of the first 32 pins in one word.
inline constexpr unsigned int kBankId = 0x10000;
// No GPIO id: a pin outside the board's range or an unknown pin type.
inline constexpr int kNoGpioId = -1;

// Directions and levels as the board API has them.
inline constexpr int kOutput = 0;
inline constexpr int kInput = 1;

struct GpioPinLayout {
    int pinType = 0;     // 0 plain GPIO; 1 and 2 DI/DO headers
    int pinCount = 0;    // pins the board offers
    int outputHalf = 1;  // DI/DO: the first pins, fixed outputs

    // Plain GPIO pins have directions the operator can switch.
    bool isDiDo() const { return pinType != 0; }
    int gpioId(int pin) const;
    // DI/DO boards only: the second half of the pins are fixed inputs.
    bool isFixedInput(int pin) const { return isDiDo() && pin / outputHalf > 0; }
};

// extendedIo: the board reports extended I/O (24 plain GPIO pins, not 8).
GpioPinLayout layoutFor(int pinType, bool extendedIo);

// The bank mask that covers the pins: bit (pin mod 32) of each.
uint32_t bankMask(const QList<int>& pins);
// A pin's level in a bank word, 0 or 1.
uint32_t levelInWord(uint32_t word, int pin);

}  // namespace gpio
