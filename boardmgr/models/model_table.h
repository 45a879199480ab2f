// The board model table: every board model libboardmgr knows, the board-name
// keys that identify it and the columns that describe its hardware.
//
// This is plain data with no dependency on libboardio or the host, so the
// emulator's board profiles are generated from the very same rows
// (boardmgr/emu_profiles) and cannot drift from what identification expects.
#pragma once

#include <string>
#include <vector>

namespace models {

// A column whose value comes from the board's DMI OEM record.
inline constexpr int kFromDmi = -1;

// Features a model lacks (the support predicates answer false for them).
enum Missing : unsigned {
    kNoHwMonitor = 1u << 0,
    kNoWatchdog = 1u << 1,
    kNoPowerSchedule = 1u << 2,
    kNoFanControl = 1u << 3,
    kNoBuzzer = 1u << 4,
    kNoI2c = 1u << 5,
};

struct ModelRow {
    int model;                          // 1..37 (there is no 8); 0 for an unidentified board
    std::vector<std::string> nameKeys;  // board-name keys; any one occurring in the name matches
    int gpioType;                       // 1 SIO, 2 SMBus expander, 3 EC, 4 SIO + expander, 5 none; or kFromDmi
    int gpioPinType;                    // 0 default, 1 DIO, 2 DIO16; or kFromDmi
    int wdtType;                        // 1 SIO, 2 EC, 3 platform watchdog driver
    int hwmonType;                      // 1 SIO, 2 EC, 3 both, 4 Kyb-EC platform driver
    int usbType;                        // 1 EC switches, 2 SIO switches, 3 none
    int buzzerControlType;              // kind handed to TeskIoBeepByType
    int fanIoType;                      // 0 SIO, 1 EC
    int gpioIoType;                     // 0 SIO, 1 EC (modelConfig.xml)
    int wdtIoType;                      // 0 SIO, 1 EC (modelConfig.xml)
    int ecType;                         // EC_TYPE for InitTeskIoLib_EC; 0 none
    int modelConfType;                  // MODEL_CONF_TYPE of modelConfig.xml; 0 = not a mixed back-end board
    bool usbDriver;                     // the USB power-switch driver is loaded
    unsigned missing;                   // Missing bits
};

// The identified models in the order their keys are tried; the first row
// with a matching key decides.
const std::vector<ModelRow>& modelTable();

// The columns of a board that matched no row.
const ModelRow& unidentifiedRow();

// The row of a model number; the unidentified row for 0, 8 and any number
// outside the table.
const ModelRow& rowOf(int model);

// Board names that belong to a model-10 and a model-11 board whose GPIO
// header is not fitted: GPIO is switched off for them.
const std::vector<std::string>& gpioOffKeys();

// Model-11 boards whose CPU temperature is read from the chipset's thermal
// sensor instead of the Super I/O.
const std::vector<std::string>& cpuTempFromChipsetKeys();

// Five-character BIOS-version prefixes of the Kyb mini PC.
const std::vector<std::string>& kybMiniPcBiosPrefixes();

}  // namespace models
