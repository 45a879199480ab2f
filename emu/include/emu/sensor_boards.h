// Layout builders for the sensor chips of the boards the suite runs on: the
// Super I/O platform device, the chipset thermal sensor, the embedded
// controller's hwmon, the Kyb mini PC's labelled hwmon and the mixed
// board's modelConfig.xml. Profiles combine them; tests and other profiles
// may call them on any board to add one chip.
//
// Every input file holds a value of its own (see the *Value functions), so
// a reading tells which file it came from.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emu/board.h"
#include "emu/profiles.h"

namespace emu::boards {

// The Super I/O chip's platform device; its driver puts the attribute files
// straight into this folder.
inline constexpr const char* kSioDevice = "/sys/devices/platform/nct61x6.2592";
// hwmon "name" of the chipset thermal sensor (the PCH thermal driver's name).
inline constexpr const char* kPchThermalName = "pch_cannonlake";
// hwmon "name" of the embedded controller and its platform device.
inline constexpr const char* kEcHwmonName = "it5125";
inline constexpr const char* kEcDevice = "/sys/devices/platform/it5125_hwmon";
// The Kyb mini PC's controller hwmon parent.
inline constexpr const char* kKybDevice = "/sys/devices/platform/qeld_hwmon";
inline constexpr const char* kModelConfigPath = "/usr/lib/Brivanta/modelConfig.xml";

// Values written by the builders (millidegrees, rpm, millivolts).
constexpr long sioTempValue(int n) { return 20000 + 1000L * n + 123; }  // temp18 -> 38123
constexpr long sioFanValue(int n) { return 1000 + 100L * n; }           // fan1 -> 1100
constexpr long sioVoltValue(int n) { return 1000 + 111L * n + 5; }      // in0 -> 1005
constexpr long pchTempValue() { return 51500; }
constexpr long ecTempValue(int n) { return 30000 + 1111L * n; }  // temp1 -> 31111
constexpr long ecFanValue(int n) { return 2000 + 10L * n; }      // fan1 -> 2010
constexpr long ecVoltValue(int n) { return 1000 + 222L * n; }    // in0 -> 1000

// The common layout of every sensor board: /sys/class/hwmon with an
// unrelated ACPI thermal hwmon (hwmon0) that searches must pass over, and
// the program and log folders.
void addBaseLayout(const Board& board);

// Super I/O platform device with temp18/temp19, fan1..fan6 and in0..in9
// inputs, plus its hwmon child and class link. Returns the device folder.
std::string addSioDevice(const Board& board, int hwmonIndex = 2);

// Chipset thermal zone with its hwmon (name kPchThermalName, temp1_input).
// Returns the hwmon folder.
std::string addPchThermal(const Board& board, int hwmonIndex = 1);

// Embedded-controller hwmon "it5125" with temp1..temp8 and in0..in4 inputs,
// and fan1..fan5 except on EC type 6, whose controller has no fans.
// Returns the hwmon folder.
std::string addEcHwmon(const Board& board, int ecType, int hwmonIndex = 3);

// modelConfig.xml of a mixed board. Unset optionals leave the element out.
struct ModelConfigFixture {
    std::optional<std::string> modelName;
    std::optional<std::string> confType;
    std::optional<std::string> gpio;
    std::optional<std::string> fan;
    std::optional<std::string> wdt;
    // Children of HW_Monitor_IoType in order; none leaves the element out.
    std::optional<std::vector<std::pair<std::string, std::string>>> sensors;
};
std::string modelConfigXml(const ModelConfigFixture& fixture);
void writeModelConfig(const Board& board, const ModelConfigFixture& fixture);
// The routing of the "mixed" profile (EC type 3): CPU temperature, fans and
// RTC battery on the EC, board temperature and the rails on the Super I/O,
// GPIO through the Super I/O, fan control and watchdog through the EC.
ModelConfigFixture mixedBoardModelConfig();

// One labelled input of the Kyb controller: kind "temp", "fan" or "in",
// its number, the label file's text and the input's value text.
struct KybInput {
    std::string kind;
    int number;
    std::string label;
    std::string value;
};
// The Kyb controller's hwmon below kKybDevice with the given inputs (each
// "<kind><n>_label" and "<kind><n>_input"). Returns the hwmon folder.
std::string addKybHwmon(const Board& board, const std::vector<KybInput>& inputs, int hwmonIndex = 4);
// The inputs of the "kyb" profile.
std::vector<KybInput> kybMiniPcInputs();

// The sensor board profiles, registered in profiles.cpp.
std::vector<Profile> sensorBoardProfiles();

}  // namespace emu::boards
