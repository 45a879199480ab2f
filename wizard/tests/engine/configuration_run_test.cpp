// Whole configurations: devices ticked on the discovery page walked through
// the primary checks, the failover pairing and the completion.
#include <cstring>

#include "WizardController.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

using wizardengine::Animation;

TEST_F(EngineTest, TwoDevicesRunToCompleted) {
    // A: emulation on and port 2 plugged; B ready.
    discover({{"10.0.0.5", "lobby", 3, 3}, {"10.0.0.7", "hall", 1, 1}});
    cableAsAsked();
    QSignalSpy trayList(engine.get(), &wizardengine::WizardEngine::signalSetKYBListUnderConfig);
    runPrimaryChecks();
    EXPECT_EQ(engine->timer().interval(), 3000ms);
    EXPECT_TRUE(inOrder(view.notices, {"KYB(10.0.0.5) will reboot \n to Disable Persistent Display Emulation",
                                       "Disconnect HDMI2 from KYB (10.0.0.5)"}));
    runToCompleted();
    EXPECT_EQ(engine->timer().interval(), 2000ms);
    EXPECT_FALSE(engine->timer().isActive());

    const QStringList a = commandsOf(*devices[0]);
    const QStringList b = commandsOf(*devices[1]);
    EXPECT_EQ(a.front(), "state 8");
    EXPECT_EQ(b.front(), "state 8");
    EXPECT_TRUE(inOrder(a, {"state 8", "port 3", "state 2", "port 2", "state 1", "state 0", "state 3",
                            "primary KYB-A:_lobby_(10.0.0.5)", "port 1", "state 1", "secondary PANEL-hall",
                            "port 4", "state 7", "pairs 152", "state 9", "state 6"}));
    EXPECT_TRUE(inOrder(b, {"state 8", "state 0", "state 3", "primary KYB-B:_hall_(10.0.0.7)",
                            "secondary PANEL-lobby", "port 1", "port 4", "state 7", "pairs 152", "state 9",
                            "state 6"}));
    // The partner's id, then the current device told 6 or 3, then the next one 5 or 1.
    const qsizetype idToB = b.indexOf("secondary PANEL-lobby");
    const qsizetype afterId = b.indexOf("port 1", idToB);
    ASSERT_GE(afterId, 0);
    ASSERT_LT(afterId + 1, b.size());
    EXPECT_TRUE(b[afterId + 1] == "state 5" || b[afterId + 1] == "state 1") << b[afterId + 1].toStdString();
    EXPECT_EQ(int(a.count("state 4") + b.count("state 4")), 1);
    for (const QStringList& c : {a, b}) {
        EXPECT_EQ(c.mid(c.size() - 3), (QStringList{"pairs 152", "state 9", "state 6"}));
        EXPECT_LT(c.indexOf("state 4") < 0 ? 0 : c.indexOf("state 4"), c.indexOf("port 4"));
    }
    EXPECT_EQ(devices[1]->secondaryId, "PANEL-lobby");
    EXPECT_EQ(devices[0]->primaryId, "KYB-A:_lobby_(10.0.0.5)");
    EXPECT_EQ(devices[0]->displayMode, 3);
    EXPECT_EQ(devices[0]->state, 6);

    EXPECT_EQ(engine->pairNames(), (QStringList{"KYB-A 10.0.0.5#KYB-B 10.0.0.7", "KYB-B 10.0.0.7#KYB-A 10.0.0.5"}));
    EXPECT_TRUE(inOrder(view.log, {"page PrimaryConfigure", "box shown", "page FailOverConfigure", "page Summary",
                                   "summary 2", "topologyData", "saveImage"}));
    ASSERT_GE(trayList.count(), 2);
    EXPECT_EQ(trayList.last()[0].value<QList<KYBData>>().size(), 2);
    EXPECT_EQ(engine->machineStateName(), "Completed");
}

}  // namespace
}  // namespace enginetest
