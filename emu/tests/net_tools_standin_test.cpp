#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/net_tools.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

// These tests run in the machine's own network namespace: the stand-ins
// must refuse to run anything here.
TEST_F(BoardTest, NetworkToolsRunNothingOutsideTheTestsOwnNamespace) {
    // States the precondition: if real tools were allowed here, the refusals below would not be
    // what the loop meets.
    EXPECT_FALSE(emu::nettools::allowRealToolsHere(board()));
    for (const std::vector<std::string>& argv : {std::vector<std::string>{"ip", "route", "get", "to", "127.0.0.1"},
                                                 std::vector<std::string>{"ping", "-w", "3", "-c", "1", "127.0.0.1"}}) {
        const auto r = platform::run(argv, {});
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 2) << argv[0];
        EXPECT_NE(r.errorOutput.find("own network namespace"), std::string::npos) << argv[0];
        // A refused call is still recorded, with its full argument vector.
        EXPECT_EQ(board().toolCalls().back(), argv);
    }
}

TEST_F(BoardTest, IpAnswersOnlyRouteQueries) {
    // A bare "ip route" and "ip" without arguments count as no query and are refused like a change
    // to a link.
    for (const std::vector<std::string>& argv : {std::vector<std::string>{"ip", "link", "set", "lo", "down"},
                                                 std::vector<std::string>{"ip", "route"},
                                                 std::vector<std::string>{"ip"}}) {
        const auto r = platform::run(argv, {});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errorOutput.find("only route queries"), std::string::npos);
    }
}

}  // namespace
