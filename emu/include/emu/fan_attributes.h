// The fan attributes of the emulated fan chips, as their kernel drivers show
// them, and the speed an emulated fan runs at.
//
// Embedded controller ("it5125" hwmon), fan d: "fan<d>_p<p>_on", "_off",
// "_setpoint" (percent) for points p = 1..10, "pwm<d>", "pwm<d>_enable"
// (0 the curve, 1 the fixed PWM value).
// Super I/O ("nct61x6*" platform device), fan d: "fan<d>_mode" (0 the fixed
// PWM value, else the SmartFan curve), "pwm<d>", "fan<d>_SFAN_T<p>" and
// "fan<d>_SFAN_D<p>" (duty 0..255) for points p = 1..4.
//
// Speed: "fan<d>_input" is computed when it is read. With the fixed PWM
// value the fan runs at pwm/255 of kFanMaxRpm; on the curve it runs at the
// duty of the last point whose temperature is at or below the chip's
// "temp1_input" (40 degrees when that file is missing), the first point's
// duty below the first point.
#pragma once

#include <string>

#include "emu/board.h"

namespace emu {

enum class FanChip { EmbeddedController, SuperIo };

inline constexpr int kFanMaxRpm = 5000;

// Adds the attributes of chip fans 1..fans below dir (a host path), with a
// default curve, and a "fan<d>_input" where none is present yet.
void addEcFanAttributes(const Board& board, const std::string& hwmonDir, int fans = 5);
void addSioFanAttributes(const Board& board, const std::string& deviceDir, int fans = 5);

int emulatedFanRpm(const Board& board, const std::string& dir, FanChip chip, int fan);

}  // namespace emu
