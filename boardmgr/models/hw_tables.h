// Per-model hardware facts the GPIO and sensor operations need: caller GPIO
// ids to libboardio GPIO ids, GPIO input/output capabilities and the
// voltage-divider resistor pair of each voltage sensor.
#pragma once

#include <cstdint>

namespace models {

inline constexpr uint32_t kGpioBankId = 0x10000;
inline constexpr uint32_t kNoGpioId = 0xFFFFFFFF;

// The libboardio GPIO id of a caller's id, kNoGpioId when the board lacks it.
uint32_t gpioIdToIoId(int model, int pinType, uint32_t id);

// 1 with the input and output masks written, -1 for an unknown id (nothing
// written). extIo is 1 when the board's extended I/O is present.
int gpioSupportCaps(int model, int pinType, int extIo, uint32_t id, uint32_t* inputs, uint32_t* outputs);

// 1 with the pair written (models 28 and 30 leave it untouched for sensor
// 10), -2 when the model has no such voltage sensor.
int voltageResistor(int model, int voltageType, uint32_t* first, uint32_t* second);

}  // namespace models
