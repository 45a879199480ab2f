// Two failover devices on two boards, each in network and UTS namespaces of
// its own, joined by a veth link: a partner that loses its HDMI input falls
// silent and the other device takes the display on port 2, and gives it back
// when the partner returns; its own link going down switches nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "board_fixture.h"
#include "common/program_directory.h"
#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "kyb_edid_info.h"
#include "platform/process.h"

namespace {

std::string keyOf(const emu::Board& board) {
    const auto id = board.readFile("/etc/machine-id");
    return playerfailover::KYBEDIDInfo::deviceKey(QByteArray::fromStdString(id.value_or("")).trimmed())
        .toStdString();
}

// Failover on, fully configured, the pair table of both, a display id of
// its own; the WMI device in persistent display mode.
void prepare(const emu::Board& board, const std::string& display, const std::string& ownKey,
             const std::string& partnerKey) {
    const std::string dir = common::programDirectory().toStdString();
    board.mkdirs(dir + "/config");
    for (const auto& e : std::filesystem::directory_iterator(SERVICE_CONFIG_DIR))
        std::filesystem::copy_file(e.path(), board.root() + dir + "/config/" + e.path().filename().string());
    board.writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n");
    board.writeFile(dir + "/KybPlayerFailover.xml", *board.readFile(dir + "/config/KybPlayerFailover.xml"));
    board.writeFile(dir + "/Advanced.settings.xml",
                    "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" ApplicationPath=\"\" "
                    "PlayerFailOverValue=\"1\"/>\n");
    board.writeFile(dir + "/KybState.settings.xml",
                    "<KybConfigurationSetting CurrentKybDisplayState=\"4\" CurrentKybState=\"6\" ConfigStatus=\"0\"/>\n");
    board.writeFile(dir + "/PairedInfoDetails.xml",
                    "<ConfiguredKYBKeysDetails>"
                    "<PairedKYBsDetailTag SelfKybKey=\"" + ownKey + "\" PairedKYBKey=\"" + partnerKey + "\"/>"
                    "<PairedKYBsDetailTag SelfKybKey=\"" + partnerKey + "\" PairedKYBKey=\"" + ownKey + "\"/>"
                    "</ConfiguredKYBKeysDetails>\n");
    board.writeFile(dir + "/EDID.settings.xml",
                    "<EDIDInfo><Detail manufacture_name=\"ACM\" EDID=\"" + display + "\"/></EDIDInfo>\n");
    emu::wmi::update(board, [](emu::wmi::State& s) { s.emulationMode = 3; });
}

TEST(FailoverPair, SilentPartnerMovesTheDisplayAndBack) {
    char own[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    const std::string ka = keyOf(a), kb = keyOf(b);
    ASSERT_NE(ka, kb);
    prepare(a, "PANEL-A", ka, kb);
    prepare(b, "PANEL-B", kb, ka);
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(240);
    const auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), "--hostname", "player-a", FAILOVER_PAIR_PROBE,
                                              "first", own, a.root(), b.root(), emu::testing::nsrunPath()},
                                             o);
    ASSERT_TRUE(r.exited) << r.errorOutput;
    EXPECT_EQ(r.exitCode, 0) << r.output << r.errorOutput.substr(r.errorOutput.size() > 4000 ? r.errorOutput.size() - 4000 : 0);
    EXPECT_EQ(r.output,
              "phase unplug\nmonitor B 0\nled 2\nshown 2\n"
              "phase replug\nmonitor B 1\nled 1\nshown 1\n"
              "phase linkdown\nnetdown\nled 3\n");
    if (!testing::Test::HasFailure()) {
        std::filesystem::remove_all(a.root());
        std::filesystem::remove_all(b.root());
    }
}

}  // namespace
