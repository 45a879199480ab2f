// Announced ports the primary checks do not know: no value keeps the
// machine from returning to the event loop, whether it comes over the
// network (the listener reads the two port bits only) or reaches the
// engine whole.
#include <QAbstractState>

#include "engine_fixture.h"
#include "log_test_support.h"

namespace enginetest {
namespace {

// Counts the states entered between two returns to the wizard's tick; a
// chain past any walk's length is a loop: the machine is stopped so the
// test fails instead of hanging.
class ChainWatch : public QObject {
public:
    // A walk enters three states per device, and a tick runs three walks at most.
    static constexpr int kBound = 100;

    explicit ChainWatch(wizardengine::WizardEngine& engine) : engine_(engine) {
        for (QAbstractState* s : engine.machine().findChildren<QAbstractState*>())
            connect(s, &QAbstractState::entered, this, [this] { entered(); });
        connect(&engine.timer(), &wizardengine::WizardTimer::afterTick, this, [this] { newChain(); });
    }
    void newChain() {
        longest = std::max(longest, chain);
        chain = 0;
        ++chains;
    }

    int chain = 0;
    int longest = 0;
    int chains = 0;
    bool overflowed = false;

private:
    void entered() {
        if (++chain <= kBound || overflowed) return;
        overflowed = true;
        engine_.machine().stop();
    }
    wizardengine::WizardEngine& engine_;
};

// A announces a new value about every tick, every residue of the two port
// bits among them, while the walks verify it.
TEST_F(EngineTest, AnnouncedPortsBeyondTheTwoPortsNeverHoldTheLoop) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_TRUE(view.confirmVisible);
    ChainWatch watch(*engine);
    LogCapture log;
    for (int value = 4; value <= 255; value += 7) {
        devices[0]->ports = value;
        const int before = watch.chains;
        ASSERT_TRUE(waitFor([&] { return watch.chains >= before + 2 || watch.overflowed; })) << value;
        ASSERT_FALSE(watch.overflowed) << "ports " << value << ": the checks went round in circles";
        ASSERT_TRUE(engineSees(0, [&](const KYBData& k) { return k.ports == uint32_t(value & 3); })) << value;
    }
    EXPECT_LE(watch.longest, ChainWatch::kBound);
    EXPECT_EQ(log.lines().count("KYB [10.0.0.5] announces ports [4]: only HDMI port 1 and port 2 are read"), 1);
    int told = 0;
    for (const QString& l : log.lines()) told += l.contains("only HDMI port 1 and port 2 are read");
    EXPECT_EQ(told, 1);
    // Back to a value it knows: the walk passes and the box is shown again.
    devices[0]->ports = 1;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->machineStateName() == "ConfigureHDMI2Check"; }));
}

// Every value from 4 to 255 handed to the engine as it stands, one per
// tick: a port-1 check that passes on a record whose port-2 check finds
// port 1 lost waits for the next tick instead of going back.
TEST_F(EngineTest, ARecordTheTwoChecksDisagreeOnWaitsForTheNextTick) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    engine->clickDiscoveryNext();
    ASSERT_TRUE(view.confirmVisible);
    engine->timer().stop();  // ticks by hand from here
    devices[0]->fallSilent();
    ChainWatch watch(*engine);
    LogCapture log;
    for (int value = 4; value <= 255; ++value) {
        KYBData record = engine->configList().front();
        record.ports = uint32_t(value);
        engine->updateKybInfo(record);
        for (int tick = 0; tick < 2; ++tick) {
            engine->timeout();
            watch.newChain();
            ASSERT_FALSE(watch.overflowed) << "ports " << value << ": the checks went round in circles";
        }
    }
    EXPECT_LE(watch.longest, 10);
    // The odd values passed the port-1 check once per tick, no more.
    const int passes = int(log.lines().count("Primary Port connected on [10.0.0.5]"));
    EXPECT_GE(passes, 126);
    EXPECT_LE(passes, 2 * 126);
    EXPECT_TRUE(log.has("KYB [10.0.0.5] ports [5]: waiting for its next announcement"));
}

}  // namespace
}  // namespace enginetest
