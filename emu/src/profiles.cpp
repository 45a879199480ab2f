/*
 * Keeps the list of named profiles and builds boards from it. The list is filled on first use with
 * the built-in profiles, registerProfiles appends to it, and createBoard runs the build function
 * of the first entry whose name matches.
 */
#include "emu/profiles.h"

#include <stdexcept>

#include "emu/sensor_boards.h"
#include "profiles/driver_devices.h"
#include "profiles/fan_profiles.h"
#include "profiles/gpio_boards.h"
#include "profiles/usb_watchdog.h"

namespace emu {

// The attributes live below the device's own directory and the class entry is a link to it. The
// returned directory is where callers add their inputs.
std::string addHwmon(const Board& board, const std::string& devicePath, int index, const std::string& name) {
    std::string hw = devicePath + "/hwmon/hwmon" + std::to_string(index);
    board.writeFile(hw + "/name", name + "\n");
    board.symlink(hw, "/sys/class/hwmon/hwmon" + std::to_string(index));
    return hw;
}

namespace {

void emptyBoard(const Board& board) {
    board.mkdirs("/sys/class/hwmon");
    board.mkdirs("/usr/lib/Brivanta");
    board.mkdirs("/var/log/brivanta");
}

void hwmonBoard(const Board& board) {
    emptyBoard(board);
    std::string hw = addHwmon(board, "/sys/devices/platform/demo-sensor", 0, "demo");
    // In hwmon units: 45.678 degrees Celsius, 2100 rpm and 1.2 volts.
    board.writeFile(hw + "/temp1_input", "45678\n");
    board.writeFile(hw + "/fan1_input", "2100\n");
    board.writeFile(hw + "/in0_input", "1200\n");
}

std::vector<Profile>& registry() {
    // Built inside the function on the first call, so it is ready even for callers that run during
    // static initialisation.
    static std::vector<Profile> all = [] {
        std::vector<Profile> v = {
            {"empty", "a board with no devices", emptyBoard},
            {"hwmon", "a board with one hwmon device (temperature, fan, voltage)", hwmonBoard},
            {"drivers", "a board with the WMI HDMI/LED device and the hardware watchdog device",
             [](const Board& b) {
                 emptyBoard(b);
                 addDriverDevices(b);
             }},
        };
        for (auto& p : boards::sensorBoardProfiles()) v.push_back(std::move(p));
        for (auto& p : fanBoardProfiles()) v.push_back(std::move(p));
        for (auto& p : boards::gpioBoardProfiles()) v.push_back(std::move(p));
        for (auto& p : usbWatchdogProfiles()) v.push_back(std::move(p));
        return v;
    }();
    return all;
}

}  // namespace

const std::vector<Profile>& profiles() { return registry(); }

// Extra profiles go to the end, so one that reuses an existing name is listed but createBoard
// doesn't reach it. Appending may move the elements: keep no iterator or element reference from
// profiles() across this call.
void registerProfiles(std::vector<Profile> extra) {
    for (auto& p : extra) registry().push_back(std::move(p));
}

Board createBoard(const std::string& root, const std::string& profile) {
    for (const auto& p : profiles()) {
        if (p.name != profile) continue;
        // Created only after the name has matched, so an unknown profile throws without creating a
        // board at root.
        Board b = Board::create(root);
        p.build(b);
        b.setProfile(profile);
        return b;
    }
    throw std::runtime_error("boardemu: unknown profile: " + profile);
}

Board createTemporaryBoard(const std::string& profile) {
    Board tmp = Board::createTemporary();
    return createBoard(tmp.root(), profile);
}

}  // namespace emu
