#include "model_profiles.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "emu/dmi.h"
#include "emu/fan_attributes.h"
#include "emu/fwsetup.h"
#include "emu/gpio_chips.h"
#include "emu/profiles.h"
#include "emu/sensor_boards.h"
#include "emu/usb_power.h"
#include "emu/watchdog.h"
#include "emu/wdt_device.h"
#include "emu/wmi_device.h"
#include "models/model_table.h"
#include "plausible_voltages.h"

namespace emu_models {
namespace {

// GPIO source of a profile's OEM record: a DMI GPIO column resolves to the
// Super I/O; fixed columns get the source that names them.
int gpioSourceFor(const models::ModelRow& row) {
    switch (row.gpioType) {
        case 2:
            return 20;  // SMBus expander
        case 5:
            return 0;  // no GPIO
        default:
            return 10;  // Super I/O
    }
}

int effectiveGpioType(const models::ModelRow& row) { return row.gpioType == models::kFromDmi ? 1 : row.gpioType; }

bool hasDmiColumn(const models::ModelRow& row) {
    return row.gpioType == models::kFromDmi || row.gpioPinType == models::kFromDmi;
}

// The outputs of a DIO header (the model's output ids 64 and up are lines
// 0 and up): 4 for DIO, 8 for DIO16; as many inputs follow them (ids 48 and
// up). The board's driver sets the header up at boot, so every header line
// comes exported, the outputs with direction "out" and the inputs "in".
int dioOutputLines(const models::ModelRow& row) {
    switch (row.gpioPinType) {
        case 1:
            return 4;
        case 2:
            return 8;
        default:  // the default pin type, and a pin type from the OEM record (the profiles' is the default)
            return 0;
    }
}

void addGpio(const emu::Board& board, const models::ModelRow& row) {
    // Pin ids are the kernel's global GPIO numbers the model's id table uses.
    const std::string sio = "/sys/devices/platform/gpio-nct6116d.2576";
    const std::string expander = "/sys/devices/pci0000:00/0000:00:1f.4/i2c-0/0-0040/gpio_it8013";
    const std::string ec = "/sys/devices/platform/gpio_it5125";
    const int outputs = dioOutputLines(row);
    // A DIO16 header needs a chip of 16 lines.
    int lines = row.model == 2 ? 48 : std::max(8, 2 * outputs);
    switch (effectiveGpioType(row)) {
        case 1:
            emu::addGpioChip(board, sio, 0, lines);
            break;
        case 2:
            emu::addGpioChip(board, expander, 0, lines);
            break;
        case 3:
            emu::addGpioChip(board, ec, 0, lines);
            break;
        case 4:
            emu::addGpioChip(board, expander, 0, 8);
            emu::addGpioChip(board, sio, 8, 16);
            break;
        default:
            return;
    }
    for (int line = 0; line < 2 * outputs; ++line) emu::addGpioLine(board, line, line < outputs ? "out" : "in", 0);
}

// A buzzer on a Super I/O GPIO line (beep kinds 1 and 2: lines 53 and 33).
void addBuzzerLine(const emu::Board& board, const models::ModelRow& row) {
    if (row.buzzerControlType == 1 || row.buzzerControlType == 2)
        emu::addGpioChip(board, "/sys/devices/platform/gpio-buzzer", 32, 32);
}

void addWatchdog(const emu::Board& board, const models::ModelRow& row) {
    if (row.wdtType == 1)
        emu::addWatchdog(board, {"/sys/devices/platform/nct6116d_wdt", 0, "NUVOTON Watchdog", true, 60});
    if (row.wdtType == 2) emu::addWatchdog(board, {"/sys/devices/platform/it5125_wdt", 0, "IT5125 WDT", false, 60});
    if (row.wdtType == 3) emu::wdt::addDevice(board);  // the platform watchdog driver
}

// Switches 0..4; ports USB1..USB4 on switches 0..3 (their records say
// "SwNr-1".."SwNr-4": the number is the switch's plus one), all enabled in the
// firmware setup.
void addUsbPower(const emu::Board& board) {
    emu::addUsbPowerSwitches(board, 5);
    std::vector<emu::DmiPortConnector> ports;
    for (int i = 1; i <= 4; ++i) {
        std::string port = "USB" + std::to_string(i);
        ports.push_back({port, "SwNr-" + std::to_string(i)});
        emu::fwsetup::setOption(board, "USB Configuration/" + port, 1);
    }
    emu::setDmiPortConnectors(board, ports);
}

// The firmware's fan interface: capability, stored mode and curves, and
// preset tables with curves for the board's fans (indexes 0 and 1, the
// same fans as the profile's DMI fan map).
void addFirmwareFans(const emu::Board& board, const models::ModelRow& row) {
    namespace fw = emu::fwsetup;
    fw::addFanOptions(board);
    const int block = row.fanIoType == 1 ? 12 : 8;  // EC: temps, off temps, duties; SIO: temps, duties
    std::vector<uint8_t> table(5 * static_cast<size_t>(block), 0);
    for (int fan : {0, 1}) {
        uint8_t* b = table.data() + fan * block;
        for (int k = 0; k < 4; ++k) {
            b[k] = static_cast<uint8_t>(40 + 10 * k);
            b[block - 4 + k] = static_cast<uint8_t>(64 * (k + 1) - 1);
            if (block == 12) b[4 + k] = static_cast<uint8_t>(35 + 10 * k);
        }
    }
    for (const char* name : {"NSMF", "NSMF_NM", "NSMF_SL", "NSMF_PF"}) fw::setOptionData(board, name, table);
}

void addSensorsAndFans(const emu::Board& board, const models::ModelRow& row) {
    namespace eb = emu::boards;
    std::string sioFolder, ecFolder;
    if (row.hwmonType == 1 || row.hwmonType == 3) {
        eb::addPchThermal(board);
        sioFolder = eb::addSioDevice(board);
        if (row.fanIoType == 0) emu::addSioFanAttributes(board, sioFolder);
    }
    if (row.hwmonType == 2 || row.hwmonType == 3) {
        ecFolder = eb::addEcHwmon(board, row.ecType);
        if (row.fanIoType == 1 && row.ecType != 6) emu::addEcFanAttributes(board, ecFolder);
    }
    // The sensor boards' readings are counting patterns; a model board reads
    // as a healthy board would.
    if (!sioFolder.empty() || !ecFolder.empty()) writePlausibleVoltages(board, row, sioFolder, ecFolder);
    if (row.hwmonType == 4) {
        eb::addKybHwmon(board, eb::kybMiniPcInputs());
        emu::wmi::addDevice(board);  // the platform WMI driver
    }
}

void addDevices(const emu::Board& board, const models::ModelRow& row) {
    emu::fwsetup::addBoardOptions(board);
    addSensorsAndFans(board, row);
    addGpio(board, row);
    addBuzzerLine(board, row);
    addWatchdog(board, row);
    if (row.usbType == 1 || row.usbType == 2) addUsbPower(board);
    if (!(row.missing & models::kNoFanControl)) addFirmwareFans(board, row);
}

void writeDmiIds(const emu::Board& board, const std::string& boardName, const std::string& biosVersion) {
    const std::string id = "/sys/class/dmi/id/";
    board.writeFile(id + "board_name", boardName + "\n");
    board.writeFile(id + "board_vendor", "Brivanta\n");
    board.writeFile(id + "bios_version", biosVersion + "\n");
}

std::string describe(const models::ModelRow& row) {
    static const char* hwmon[] = {"?", "SIO sensors", "EC sensors", "SIO+EC sensors", "Kyb-EC sensors"};
    static const char* gpio[] = {"?", "SIO GPIO", "expander GPIO", "EC GPIO", "extended GPIO", "no GPIO"};
    std::string d = "model " + std::to_string(row.model) + " \"" + row.nameKeys.front() +
                    "\": " + hwmon[row.hwmonType] + ", " + gpio[effectiveGpioType(row)];
    if (row.modelConfType != 0) d += ", mixed back-end";
    if (hasDmiColumn(row)) d += ", OEM record";
    return d;
}

constexpr const char* kUnidentifiedName = "Generic Board X100";

// 32 lower-case hex characters, as systemd writes them.
std::string randomMachineId() {
    std::random_device random;
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[random() % 16];
    return id;
}

// The Kyb mini PC is the board player failover runs on.
int kybMiniPcModel() {
    for (const auto& row : models::modelTable())
        if (row.hwmonType == 4) return row.model;
    return 0;
}

std::vector<emu::Profile> makeProfiles() {
    std::vector<emu::Profile> out;
    for (const auto& row : models::modelTable()) {
        int model = row.model;
        out.push_back({profileName(model), describe(row), [model](const emu::Board& b) { buildModelBoard(b, model); }});
    }
    out.push_back({profileName(0), "a board of no known model (model 0 columns, no OEM record)",
                   [](const emu::Board& b) { buildModelBoard(b, 0); }});
    out.push_back({kFailoverProfile, "the Kyb mini PC model board with both driver devices (WMI HDMI/LED and watchdog)",
                   buildFailoverBoard});
    return out;
}

[[maybe_unused]] const bool registered = (emu::registerProfiles(makeProfiles()), true);

}  // namespace

std::string profileName(int model) {
    if (model == 0) return "model-unidentified";
    char name[16];
    std::snprintf(name, sizeof name, "model-%02d", model);
    return name;
}

std::string oemRecord(int gpioSource, const std::string& fanMap) {
    char numbers[16];
    std::snprintf(numbers, sizeof numbers, "%02d00000", gpioSource % 100);
    // "NOLV", two one-digit numbers, eight unread characters, GPIO source,
    // a two-digit and three one-digit numbers, the fan map.
    return std::string("NOLV10") + "BRV00000" + numbers + fanMap;
}

std::string oemRecordFor(int model) {
    const auto& row = models::rowOf(model);
    if (model == 0 || !hasDmiColumn(row)) return {};
    return oemRecord(gpioSourceFor(row), "12000");
}

void addModelIdentity(const emu::Board& board, int model) {
    const auto& row = models::rowOf(model);
    if (row.model == 0) {
        writeDmiIds(board, kUnidentifiedName, "1.00.07");
        emu::removeDmiOemString(board, 8);
        return;
    }
    const std::string bios = model == 34 ? models::kybMiniPcBiosPrefixes().front() + ".0.12" : "5.19.1.0";
    writeDmiIds(board, row.nameKeys.front(), bios);
    std::string record = oemRecordFor(model);
    if (record.empty())
        emu::removeDmiOemString(board, 8);
    else
        emu::setDmiOemString(board, 8, record);
}

void buildFailoverBoard(const emu::Board& board) {
    buildModelBoard(board, kybMiniPcModel());
    // The model's columns place both already; a failover board needs them
    // whatever the columns say.
    emu::wmi::addDevice(board);
    if (!board.exists(emu::wdt::kDevicePath)) emu::wdt::addDevice(board);
    // Each failover board is a device of its own on the network: its key
    // comes from its machine id.
    board.writeFile("/etc/machine-id", randomMachineId() + "\n", 0444);
}

void buildModelBoard(const emu::Board& board, int model) {
    emu::boards::addBaseLayout(board);
    addModelIdentity(board, model);
    const auto& row = models::rowOf(model);
    if (row.model != 0) addDevices(board, row);
}

}  // namespace emu_models
