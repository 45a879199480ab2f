// Two devices announcing one key (boards imaged from one master with the
// same machine id): the table says so, a run with such a device ticked is
// refused, and a run in progress keeps to the address it started with.
#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

KYBDiscoveryModel* table() { return WizardController::getInst()->getKybdiscoverymodel(); }

class SharedKey : public EngineTest {
protected:
    // B's twin at 10.0.0.9, announcing B's key.
    static std::unique_ptr<wizardtest::FakeDevice> twinOfB(int ports) {
        auto twin = std::make_unique<wizardtest::FakeDevice>("10.0.0.9");
        twin->playDevice(keyOf(1).toLatin1().constData(), "hall", ports, 1, {}, 20ms, 80ms);
        return twin;
    }
};

TEST_F(SharedKey, OneKeyFromTwoAddressesIsShownAndRefused) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}, {"10.0.0.11", "gate"}});
    const auto twin = twinOfB(1);
    ASSERT_TRUE(waitFor([&] { return !table()->sharedKeyWarning(keyOf(1)).isEmpty(); }));
    EXPECT_EQ(table()->addressesOf(keyOf(1)), (QList<uint32_t>{devices[1]->ip(), twin->ip()}));
    EXPECT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(table()->data(table()->index(1, 1)).toString(),
              "KYB-B: hall (10.0.0.7)  one key announced by 10.0.0.7 and 10.0.0.9");
    EXPECT_EQ(table()->data(table()->index(0, 1)).toString(), "KYB-A: lobby (10.0.0.5)");

    engine->clickDiscoveryNext();
    ASSERT_EQ(view.log.back(), "box KYB Key Shared | one key announced by 10.0.0.7 and 10.0.0.9.\n"
                               "Give each KYB a machine id of its own, or untick it.");
    EXPECT_EQ(engine->machineStateName(), "Discovery");

    // Without B the run starts: A and C are told state 8, neither twin anything.
    table()->setData(table()->index(1, 0), 0, Qt::EditRole);
    engine->selectDevices(table()->getKYBList());
    engine->clickDiscoveryNext();
    EXPECT_NE(engine->machineStateName(), "Discovery");
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8") && commands(2).contains("state 8"); }));
    EXPECT_TRUE(devices[1]->received.isEmpty());
    EXPECT_TRUE(twin->received.isEmpty());
}

TEST_F(SharedKey, ARunKeepsToTheAddressEachDeviceStartedWith) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_TRUE(view.confirmVisible);
    // The twin comes up during the run with its port 1 free.
    const auto twin = twinOfB(0);
    const auto heardTwin = [&] {
        for (const KYBData& k : *engine->getKybDiscoveryList())
            if (k.key == keyOf(1) && k.ip == twin->ip()) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(heardTwin));
    // Ticks go on verifying B by its own record; the twin is asked nothing.
    int ticks = 0;
    QObject::connect(&engine->timer(), &wizardengine::WizardTimer::afterTick, engine.get(), [&] { ++ticks; });
    ASSERT_TRUE(waitFor([&] { return ticks >= 4; }));
    for (const KYBData& k : engine->configList()) EXPECT_EQ(k.ports, 1u) << k.ip;
    EXPECT_EQ(engine->configList().at(1).ip, devices[1]->ip());
    EXPECT_TRUE(view.confirmVisible);
    EXPECT_TRUE(twin->received.isEmpty());
}

}  // namespace
}  // namespace enginetest
