// The two-device failover proof with two real guardservice processes: each
// on its own failover board in network, mount and UTS namespaces of its
// own, joined by a veth pair, at the service's own intervals. B's port-1
// input unplugged: A shows port 2 once and keeps it; B back: port 1 once.
// A's namespace losing the discovery group: A keeps beating B.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emu/firewall.h"
#include "emu/profiles.h"
#include "failover_boards.h"
#include "guardservice_test_support.h"
#include "platform/process.h"

namespace gstest {
namespace {

// Runs the probe's two devices (`run`: empty for the unplug steps) and
// expects its report.
void runPair(const std::string& run, const std::string& report) {
    char own[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    ASSERT_NE(failoverpair::keyOf(a), failoverpair::keyOf(b));
    // The pair the failover tests use, each board's program folder as
    // installed (the firewall placeholder too).
    failoverpair::preparePair(a, b, SERVICE_CONFIG_DIR);
    for (const auto* board : {&a, &b}) emu::firewall::placeScript(*board, programDir());
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(450);
    const std::string lsan = std::string("suppressions=") + SERVICE_LSAN_SUPPRESSIONS;
    std::vector<std::string> argv{emu::testing::nsrunPath(),
                                  "--uts",
                                  "--hostname",
                                  "player-a",
                                  GUARDSERVICE_PAIR_PROBE,
                                  "first",
                                  own,
                                  a.root(),
                                  b.root(),
                                  emu::testing::nsrunPath(),
                                  GUARDSERVICE,
                                  lsan};
    if (!run.empty()) argv.push_back(run);
    const auto r = platform::spawnAndCapture(argv, o);
    ASSERT_TRUE(r.exited) << r.errorOutput;
    EXPECT_EQ(r.exitCode, 0) << r.output
                             << r.errorOutput.substr(r.errorOutput.size() > 4000 ? r.errorOutput.size() - 4000 : 0);
    EXPECT_EQ(r.output, report);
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

TEST(GuardServicePair, SilentPartnerMovesTheDisplayToPortTwoAndBack) {
    runPair("", "phase unplug\nshown 2\nphase replug\nshown 1\n");
}

// A's namespace stops taking B's announcements (a switch that stops
// forwarding the group) while both beat: A keeps B listed and beats on, so
// B never shows port 2, past the time A's list ages out.
TEST(GuardServicePair, APartnerThatBeatsKeepsTheHeartbeatsWhenTheGroupIsLost) {
    runPair("group-lost", "phase group-lost\nlisted 1\nB shown 1\n");
}

}  // namespace
}  // namespace gstest
