// The emulated board's firmware setup: the options that the firmware-setup
// tool "/usr/lib/Brivanta/LTeskIotSetupMod" reads and writes, kept in the
// board tree (".emu/fwsetup/"), and the switches that make the tool fail.
//
// The tool's command line (one argument a word, never a shell):
//   LTeskIotSetupMod CheckPassword <password> NoCheck
//   LTeskIotSetupMod SetOptionData <option> <decimal value> NoCheck
//   LTeskIotSetupMod GetOptionData <option> NoCheck        -> "Success, Value: <hex>"
//   LTeskIotSetupMod GetOptionData <option> AData NoCheck  -> "Addition Data:" and decimal byte lines
// Method names are matched without regard to case. An option that was never
// defined answers "no such option" with a non-zero exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::fwsetup {

// The password the emulated firmware accepts until setPassword changes it.
inline constexpr const char* kDefaultPassword = "tkio";

struct Option {
    long long value = 0;
    std::optional<std::vector<uint8_t>> data;  // the option's additional data, when it has any
};

// Defines or replaces an option.
void setOption(const Board& board, const std::string& name, long long value);
void setOptionData(const Board& board, const std::string& name, const std::vector<uint8_t>& data);
void removeOption(const Board& board, const std::string& name);
std::optional<Option> option(const Board& board, const std::string& name);
std::optional<long long> optionValue(const Board& board, const std::string& name);

void setPassword(const Board& board, const std::string& password);
std::string password(const Board& board);

// Ways the tool can be made to fail, for every call or only for calls that
// name one option (the word after the method).
enum class Failure {
    NoMarker,     // exits 0 but prints no success marker
    NonZeroExit,  // prints an error to stderr and exits 1
    NotStarted,   // the program cannot be started at all
};
void injectFailure(const Board& board, Failure failure, const std::string& optionName = {});
void clearFailures(const Board& board);

// A slow tool: every call takes this long before it answers (0: at once).
// A call whose caller's time limit is shorter is killed at that limit and
// answers nothing, as a tool that hangs.
void setToolDelay(const Board& board, std::chrono::milliseconds delay);
std::chrono::milliseconds toolDelay(const Board& board);

// The options every emulated firmware carries: the RTC wake options and the
// extension header's GPIO mode.
void addBoardOptions(const Board& board);

// The fan options: the stored fan mode (NORMAL), the manual curve options of
// fans 1..5 (4 and 8 points), the fan capability `Nolv_Va` (version "0002",
// all five modes, `curveStep` points, manual curves on fans 1..5) and the
// preset tables NSMF, NSMF_NM, NSMF_SL and NSMF_PF (all zero: no preset
// curves; profiles and tests put theirs in).
void addFanOptions(const Board& board, int curveStep = 4);

// Capability bytes A0..A6 of `Nolv_Va` (the rest of its 160 bytes are zero).
std::vector<uint8_t> capabilityData(int version, int modeListBitMap, int curveStep, int manualBitMap);

}  // namespace emu::fwsetup
