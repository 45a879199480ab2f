// The LED rule of the server table model on its own: link states from the
// network monitor on interface lists of the test's, server lists fed to the
// rule, and the (colour, offset) requests it makes, in order.
#include <gtest/gtest.h>

#include "tab_test_support.h"

namespace {

using namespace tabtest;

const QString L1 = QStringLiteral("LAN#1");
const QString L2 = QStringLiteral("LAN#2");
const QString WL = QStringLiteral("WireLess#");

// One update of the rule: the links are set first, then the servers are fed in, and expected holds
// only the requests made by this step, as (colour, offset) pairs.
struct Step {
    Links links;
    QList<ServerMonitorStruct> servers;
    std::vector<Led> expected;
};

// The steps of a case run on the same model, so their order matters: an empty expectation means
// that nothing changed since the step before.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

ServerMonitorStruct up(const QString& led) { return server("a", CONFIRMED, led); }
ServerMonitorStruct down(const QString& led) { return server("b", NOT_CONFIRMED, led); }

TEST(ServerTableLedRule, RequestsOfEachSituation) {
    const Links lan1{true, false, false};
    const Links both{true, true, false};
    // In these tables 0 goes to a port whose link went down, 1 to one with no server reached, 2 to
    // one with all reached or none assigned, and 3 to a mix. In the first case LAN 1 coming up
    // gives {2, 118}, then one server of two reached gives {3, 118}; once both are reached only
    // {2, 118} follows, and a repeat gives nothing.
    const Case cases[] = {
        {"two servers on LAN 1: one reached, then both",
         {{lan1, {up(L1), down(L1)}, {{2, 118}, {3, 118}}},
          {lan1, {up(L1), up(L1)}, {{2, 118}}},
          {lan1, {up(L1), up(L1)}, {}}}},
        {"LAN 1 reached, LAN 2 not",
         {{both, {up(L1), down(L2)}, {{2, 118}, {2, 148}, {2, 118}, {1, 148}}},
          {both, {up(L1), down(L2)}, {}}}},
        {"LAN 2 not reached, LAN 1 reached (other list order)",
         {{both, {down(L2), up(L1)}, {{2, 118}, {2, 148}, {2, 118}, {1, 148}}},
          {both, {down(L2), up(L1)}, {}}}},
        {"idle LAN 2: green once, again only after a server used it and left",
         {{both, {up(L1)}, {{2, 118}, {2, 148}, {2, 148}, {2, 118}}},
          {both, {up(L1)}, {}},
          {both, {up(L1), up(L2)}, {{2, 118}, {2, 148}}},
          {both, {up(L1), up(L2)}, {}},
          {both, {up(L1)}, {{2, 148}, {2, 118}}},
          {both, {up(L1)}, {}}}},
        {"LAN 1 down: 0, then every mapped colour again",
         {{both, {up(L1), down(L2)}, {{2, 118}, {2, 148}, {2, 118}, {1, 148}}},
          {{false, true, false}, {up(L1), down(L2)}, {{0, 118}, {2, 118}, {1, 148}}},
          {{false, true, false}, {up(L1), down(L2)}, {}}}},
        {"start with LAN 1 up and no servers",
         {{lan1, {}, {{2, 118}}}, {lan1, {}, {}}}},
        {"the last server removed",
         {{lan1, {up(L1)}, {{2, 118}, {2, 118}}}, {lan1, {}, {}}, {lan1, {}, {}}}},
        {"a server switched off no longer counts",
         {{lan1, {up(L1), down(L1)}, {{2, 118}, {3, 118}}},
          {lan1, {up(L1), server("b", NOT_MONITORED, QString())}, {{2, 118}}}}},
        {"the wireless port and a blank label",
         {{{false, false, true}, {down(WL), server("c", CONFIRMED, QStringLiteral("  "))}, {{2, 178}, {1, 178}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // World, model and log are new for each case, so colours already requested in one case
        // cannot suppress requests in the next.
        World world;
        ServerMonitorTableModel model(world.deps(true, false));
        LedLog log(model);
        int n = 0;
        for (const Step& step : c.steps) {
            // Adds the step's index, counted from 0, to a failure message beside the case name.
            SCOPED_TRACE(n++);
            world.setLinks(step.links);
            model.slotNetworkLEDStatusChanged(step.servers);
            EXPECT_EQ(log.take(), step.expected);
        }
    }
}

// The link states outlive the model that recorded them. The first model reports LAN 1 coming up
// and is destroyed; the second finds that state already known and requests nothing until the
// reset, after which the same empty list brings {2, 118} again.
TEST(ServerTableLedRule, RememberedLinkStatesAreTheProcesssUntilReset) {
    World world;
    world.setLinks({true, false, false});
    {
        ServerMonitorTableModel first(world.deps(true, false));
        LedLog log(first);
        first.slotNetworkLEDStatusChanged({});
        EXPECT_EQ(log.take(), (std::vector<Led>{{2, 118}}));
    }
    ServerMonitorTableModel second(world.deps(true, false));
    LedLog log(second);
    second.slotNetworkLEDStatusChanged({});
    EXPECT_TRUE(log.take().empty());
    ServerMonitorTableModel::resetRememberedLinkStates();
    second.slotNetworkLEDStatusChanged({});
    EXPECT_EQ(log.take(), (std::vector<Led>{{2, 118}}));
}

// A label without a port gives offset 0, so 0 means "no LED" and is not a position to write to.
TEST(ServerTableLedRule, PortOffsets) {
    EXPECT_EQ(ServerMonitorTableModel::getLEDType("LAN#1"), 118);
    EXPECT_EQ(ServerMonitorTableModel::getLEDType("LAN#2"), 148);
    EXPECT_EQ(ServerMonitorTableModel::getLEDType("WireLess#"), 178);
    EXPECT_EQ(ServerMonitorTableModel::getLEDType("LAN#3"), 0);
    EXPECT_EQ(ServerMonitorTableModel::getLEDType(""), 0);
}

}  // namespace
