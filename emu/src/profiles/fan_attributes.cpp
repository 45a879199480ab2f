/*
 * Writes the control attributes of two kinds of fan controller and works out a fan's speed from
 * them. emulatedFanRpm reads the files afresh at each call, so a changed duty, curve or
 * temperature counts at once. It must get the same directory the attributes were added to.
 */
#include "emu/fan_attributes.h"

#include <cmath>

namespace emu {
namespace {

std::string n(int v) { return std::to_string(v) + "\n"; }

// Missing, non-numeric or out-of-range text gives the fallback; stoi stops at the trailing
// newline.
int readInt(const Board& board, const std::string& path, int fallback) {
    auto text = board.readFile(path);
    if (!text) return fallback;
    try {
        return std::stoi(*text);
    } catch (...) {
        return fallback;
    }
}

void addInputIfMissing(const Board& board, const std::string& dir, int fan) {
    std::string input = dir + "/fan" + std::to_string(fan) + "_input";
    // An input the sensor board already wrote keeps its reading.
    if (!board.exists(input)) board.writeFile(input, "0\n", 0444);
}

int rpmOfDuty(int duty) { return static_cast<int>(std::lround(duty * static_cast<double>(kFanMaxRpm) / 255.0)); }

}  // namespace

void addEcFanAttributes(const Board& board, const std::string& dir, int fans) {
    for (int d = 1; d <= fans; ++d) {
        std::string f = dir + "/fan" + std::to_string(d);
        for (int p = 1; p <= 10; ++p) {
            std::string pt = f + "_p" + std::to_string(p);
            // Point 1 is on at 30, off at 25 with setpoint 20; point 10 is on at 75, off at 70
            // with setpoint 92.
            int on = 30 + 5 * (p - 1);
            board.writeFile(pt + "_on", n(on));
            board.writeFile(pt + "_off", n(on - 5));
            board.writeFile(pt + "_setpoint", n(20 + 8 * (p - 1)));
        }
        board.writeFile(dir + "/pwm" + std::to_string(d), n(0));
        board.writeFile(dir + "/pwm" + std::to_string(d) + "_enable", n(0));
        addInputIfMissing(board, dir, d);
    }
}

void addSioFanAttributes(const Board& board, const std::string& dir, int fans) {
    const int temps[4] = {30, 45, 60, 75}, duties[4] = {64, 128, 192, 255};
    for (int d = 1; d <= fans; ++d) {
        std::string f = dir + "/fan" + std::to_string(d);
        board.writeFile(f + "_mode", n(4));
        board.writeFile(dir + "/pwm" + std::to_string(d), n(0));
        for (int p = 1; p <= 4; ++p) {
            board.writeFile(f + "_SFAN_T" + std::to_string(p), n(temps[p - 1]));
            board.writeFile(f + "_SFAN_D" + std::to_string(p), n(duties[p - 1]));
        }
        addInputIfMissing(board, dir, d);
    }
}

int emulatedFanRpm(const Board& board, const std::string& dir, FanChip chip, int fan) {
    std::string f = dir + "/fan" + std::to_string(fan);
    std::string pwm = dir + "/pwm" + std::to_string(fan);
    // Millidegrees to whole degrees, rounded down: 45678 becomes 45.
    int temp = readInt(board, dir + "/temp1_input", 40000) / 1000;

    if (chip == FanChip::EmbeddedController) {
        // Enable 1 takes the duty from the pwm file; other values, such as the initial 0, follow
        // the curve.
        if (readInt(board, pwm + "_enable", 0) == 1) return rpmOfDuty(readInt(board, pwm, 0));
        int percent = -1;
        for (int p = 1; p <= 10; ++p) {
            std::string pt = f + "_p" + std::to_string(p);
            // Point 1 applies even below its own temperature, then each later point that is
            // reached replaces it. At 45 degrees the default curve stops at point 4, 44 percent.
            // The fallback of 1000 keeps a point without an "_on" file from being reached.
            if (percent < 0 || readInt(board, pt + "_on", 1000) <= temp) percent = readInt(board, pt + "_setpoint", 0);
        }
        return kFanMaxRpm * std::max(0, percent) / 100;
    }

    // Mode 0 is the direct duty here; otherwise the last of four points reached wins, so 45
    // degrees gives duty 128 by default.
    if (readInt(board, f + "_mode", 4) == 0) return rpmOfDuty(readInt(board, pwm, 0));
    int duty = -1;
    for (int p = 1; p <= 4; ++p)
        if (duty < 0 || readInt(board, f + "_SFAN_T" + std::to_string(p), 1000) <= temp)
            duty = readInt(board, f + "_SFAN_D" + std::to_string(p), 0);
    return rpmOfDuty(std::max(0, duty));
}

}  // namespace emu
