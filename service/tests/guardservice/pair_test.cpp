// The two-device failover proof with two real guardservice processes: each
// on its own failover board in network, mount and UTS namespaces of its
// own, joined by a veth pair, at the service's own intervals. B's port-1
// input unplugged: A shows port 2 once and keeps it; B back: port 1 once.
#include <unistd.h>

#include <QCryptographicHash>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "guardservice_test_support.h"
#include "platform/process.h"

namespace gstest {
namespace {

std::string keyOf(const emu::Board& board) {
    const auto id = board.readFile("/etc/machine-id");
    return QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// Failover on and configured, the pair table of both, a display id of its
// own, the WMI device in persistent display mode; the watchdog off.
void prepare(const emu::Board& board, const std::string& display, const std::string& ownKey,
             const std::string& partnerKey) {
    installProgramFolder(board);
    const std::string dir = programDir();
    setBiosVersion(board, "KYBM1.0.12");
    writeAdvanced(board, 1, 0, 60, 1);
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

TEST(GuardServicePair, SilentPartnerMovesTheDisplayToPortTwoAndBack) {
    char own[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    const std::string ka = keyOf(a), kb = keyOf(b);
    ASSERT_NE(ka, kb);
    prepare(a, "PANEL-A", ka, kb);
    prepare(b, "PANEL-B", kb, ka);
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(450);
    const std::string lsan = std::string("suppressions=") + SERVICE_LSAN_SUPPRESSIONS;
    const auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), "--uts", "--hostname", "player-a",
                                              GUARDSERVICE_PAIR_PROBE, "first", own, a.root(), b.root(),
                                              emu::testing::nsrunPath(), GUARDSERVICE, lsan},
                                             o);
    ASSERT_TRUE(r.exited) << r.errorOutput;
    EXPECT_EQ(r.exitCode, 0) << r.output
                             << r.errorOutput.substr(r.errorOutput.size() > 4000 ? r.errorOutput.size() - 4000 : 0);
    EXPECT_EQ(r.output, "phase unplug\nshown 2\nphase replug\nshown 1\n");
    for (const auto* board : {&a, &b}) {
        std::ifstream in(board->stateDir() + "/guardservice.stderr");
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    }
    if (!testing::Test::HasFailure()) {
        std::filesystem::remove_all(a.root());
        std::filesystem::remove_all(b.root());
    }
}

}  // namespace
}  // namespace gstest
