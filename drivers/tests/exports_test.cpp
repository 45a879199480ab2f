// What the two shared libraries show to the dynamic linker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "board_fixture.h"
#include "kyb_wmi_hdmi_lib.h"
#include "platform/host.h"
#include "platform/process.h"

namespace {

// The names `nm -D --defined-only` lists for a library.
std::set<std::string> exportedNames(const std::string& library) {
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", library}, {});
    EXPECT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> names;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string address, type, name;
        if (!(words >> address >> type >> name)) continue;
        names.insert(name.substr(0, name.find('@')));
    }
    return names;
}

// The libraries a library asks the dynamic linker for.
std::set<std::string> neededLibraries(const std::string& library) {
    auto r = platform::spawnAndCapture({"readelf", "-d", "-W", library}, {});
    EXPECT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> needed;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        auto open = line.find('['), close = line.find(']');
        if (open != std::string::npos && close > open) needed.insert(line.substr(open + 1, close - open - 1));
    }
    return needed;
}

bool systemRuntime(const std::string& soname) {
    for (const char* prefix : {"libc.so.", "libm.so.", "libstdc++.so.", "libgcc_s.so.", "libasan.so.", "libubsan.so."})
        if (soname.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(Exports, HdmictlShowsItsFunctionsAndDescriptorOnly) {
    EXPECT_EQ(exportedNames(HDMICTL_LIBRARY), (std::set<std::string>{
                                                  "fd",
                                                  "open_wmi_device",
                                                  "close_wmi_device",
                                                  "get_physical_and_logical_address_on_hdmi_port",
                                                  "get_EDID_info_on_hdmi_port",
                                                  "get_hpd_in_out_pin_state_on_hdmi_port",
                                                  "get_system_hdmi_port_property",
                                                  "set_display_device_power_state",
                                                  "get_display_device_power_state",
                                                  "switch_hdmi_display_to",
                                                  "set_display_device_audio_volume_state",
                                                  "set_cec_message_passing_through_buffer",
                                                  "get_platform_capability_report",
                                                  "get_display_emulation_mode",
                                                  "get_display_emulation_for_swctrl",
                                                  "set_display_emulation_for_swctrl",
                                                  "set_qeld_sw_control_mode",
                                                  "query_ledgroup_attribute",
                                                  "update_ledgroup_attribute",
                                              }));
}

TEST(Exports, WdtctlShowsItsFunctionsAndDescriptorOnly) {
    EXPECT_EQ(exportedNames(WDTCTL_LIBRARY), (std::set<std::string>{
                                                 "g_deviceHandle",
                                                 "OpenWdtDevice",
                                                 "CloseWdtDevice",
                                                 "AcquireWdt",
                                                 "ReleaseWdt",
                                                 "ReloadAndStartWdt",
                                                 "StopWdt",
                                                 "GetWdtStatus",
                                                 "StartWdtOnNextOSBoot",
                                                 "showError",
                                             }));
}

// A program whose own globals are named like the libraries' descriptors:
// the libraries keep to their own (the program checks it, on the emulated
// board this test runs on).
TEST(Exports, AProgramsOwnGlobalsNeverStandInForTheLibrariesDescriptors) {
    emu::testing::ScopedBoard board("drivers");
    auto r = platform::spawnAndCapture({DRIVER_OWN_GLOBALS}, {});
    EXPECT_TRUE(r.exited) << r.errorOutput;
    EXPECT_EQ(r.exitCode, 0) << r.errorOutput;
}

// Each library carries its own copy of the platform layer, and all of them
// keep to the process's one choice: a library first used after the board
// variable went away does not fall back to the real machine.
TEST(Exports, EveryLibrarysCopyKeepsTheProcessOnTheBoard) {
    emu::testing::ScopedBoard board("drivers");
    EXPECT_DEATH(
        {
            platform::host();  // this program's copy: on the board
            unsetenv(emu::kTreeEnv);
            open_wmi_device();  // the library's first use of its own copy
        },
        "strict mode: BOARDEMU_TREE was removed from a process running on the emulated board");
}

TEST(Exports, LibrariesNeedOnlyTheSystemRuntime) {
    for (const char* library : {HDMICTL_LIBRARY, WDTCTL_LIBRARY}) {
        auto needed = neededLibraries(library);
        EXPECT_FALSE(needed.empty()) << library;
        for (const auto& soname : needed) EXPECT_TRUE(systemRuntime(soname)) << library << " needs " << soname;
    }
}

}  // namespace
