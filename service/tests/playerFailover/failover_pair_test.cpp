// Two failover devices on two boards, each in network and UTS namespaces of
// its own, joined by a veth link: a partner that loses its HDMI input falls
// silent and the other device takes the display on port 2, and gives it back
// when the partner returns; its own link going down switches nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "board_fixture.h"
#include "emu/profiles.h"
#include "failover_boards.h"
#include "platform/process.h"

namespace {

TEST(FailoverPair, SilentPartnerMovesTheDisplayAndBack) {
    char own[128] = {};
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    ASSERT_NE(failoverpair::keyOf(a), failoverpair::keyOf(b));
    failoverpair::preparePair(a, b, SERVICE_CONFIG_DIR);
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(240);
    const auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), "--hostname", "player-a", FAILOVER_PAIR_PROBE,
                                              "first", own, a.root(), b.root(), emu::testing::nsrunPath(), "10"},
                                             o);
    ASSERT_TRUE(r.exited) << r.errorOutput;
    const size_t tail = r.errorOutput.size() > 4000 ? r.errorOutput.size() - 4000 : 0;
    EXPECT_EQ(r.exitCode, 0) << r.output << r.errorOutput.substr(tail);
    // Each step's events in the order A saw them: the notice at the check,
    // the LED write queued ahead of the switch.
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
