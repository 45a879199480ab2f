// Whole configurations: devices ticked on the discovery page walked through
// the primary checks, the failover pairing and the completion.
#include <cstring>

#include <QUdpSocket>

#include "WizardController.h"
#include "common/kyb_announcement.h"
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
    // What the devices hold when the run says it is complete.
    QStringList atCompletion;
    QObject::connect(engine.get(), &wizardengine::WizardEngine::configurationCompleted, engine.get(), [&] {
        for (const auto& d : devices) atCompletion << QStringLiteral("state %1 pairs %2").arg(d->state).arg(d->pairTable.size());
    });
    runToCompleted();
    EXPECT_EQ(atCompletion, (QStringList{"state 6 pairs 152", "state 6 pairs 152"}));
    EXPECT_TRUE(view.notices.contains("Sending the pair tables to KYB(10.0.0.5), KYB(10.0.0.7)"));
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
    // Both spared their alerts while the run went on, neither once it completed.
    ASSERT_GE(trayList.count(), 2);
    EXPECT_EQ(trayList.first()[0].value<QList<KYBData>>().size(), 2);
    EXPECT_TRUE(trayList.last()[0].value<QList<KYBData>>().isEmpty());
    EXPECT_EQ(engine->machineStateName(), "Completed");
}

// A answers from another address of its own (10.0.0.25), stating the one it
// announces (10.0.0.5), as a device with a second address on its subnet
// does: its answers are taken, and the run pairs both devices to Completed.
TEST_F(EngineTest, ADeviceAnsweringFromItsOtherAddressPairsToCompleted) {
    discover({{"10.0.0.5", "lobby", 3, 3}, {"10.0.0.7", "hall", 1, 1}});
    devices[0]->fault = wizardtest::FakeDevice::Fault::SecondAddress;
    devices[0]->secondAddress = "10.0.0.25";
    cableAsAsked();
    runPrimaryChecks();
    runToCompleted();
    for (int i : {0, 1}) {
        EXPECT_EQ(devices[size_t(i)]->state, 6) << i;
        EXPECT_EQ(devices[size_t(i)]->pairTable.size(), 152) << i;
    }
}

// A gains a second address (10.0.0.25) right after Next and from then on
// states it in its records and answers, which leave from there; commands
// to 10.0.0.5 still reach it. Its answers are taken by the ids they echo
// and the run follows it to the address it states: both devices are paired
// to Completed, each command taken once.
TEST_F(EngineTest, ADeviceThatGainsAnAddressAfterNextPairsToCompleted) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall", 1, 1}}));
    cableAsAsked();
    QSignalSpy gaveUp(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8"); }));
    devices[0]->secondAddress = "10.0.0.25";
    devices[0]->fault = wizardtest::FakeDevice::Fault::Moved;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }))
        << view.log.join("\n").toStdString();
    ASSERT_NO_FATAL_FAILURE(runToCompleted());
    for (int i : {0, 1}) {
        EXPECT_EQ(devices[size_t(i)]->state, 6) << i;
        EXPECT_EQ(devices[size_t(i)]->displayMode, 3) << i;
        EXPECT_EQ(devices[size_t(i)]->pairTable.size(), 152) << i;
    }
    EXPECT_EQ(gaveUp.count(), 0);
    EXPECT_EQ(engine->configList().value(0).getIp(), 0x0A000019u);
    // Complete: A took its table at the address it alone announces from,
    // which the summary shows.
    EXPECT_TRUE(engine->notAtOwnAddress().isEmpty()) << engine->notAtOwnAddress().join("; ").toStdString();
    EXPECT_EQ(engine->pairNames().value(0), "KYB-A 10.0.0.5 taken at 10.0.0.25#KYB-B 10.0.0.7");
    // Each command a few times at most (an answer may cross a resend),
    // never on until a give-up for want of a matching answer.
    for (const auto& c : devices[0]->received) EXPECT_LE(devices[0]->timesReceived(c.seqId), 5) << c.functionId;
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

struct RingCase {
    int count;
    std::vector<int> partners;  // of device 0, 1, ...
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.count << " devices"; }

class RingRun : public EngineTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingRun, EachDeviceGetsTheWholePairTable) {
    const RingCase& c = GetParam();
    const std::vector<DeviceSetup> all{{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}, {"10.0.0.9", "dock"},
                                      {"10.0.0.11", "gate"}};
    discover({all.begin(), all.begin() + c.count});
    cableAsAsked();
    // The last device's emulation comes back on by itself during the
    // failover step: the completion sends it no enable command.
    wizardtest::FakeDevice* last = devices.back().get();
    auto hands = last->cabling;
    last->cabling = [last, hands](int op) {
        hands(op);
        if (op == 1) last->displayMode = 3;
    };
    runPrimaryChecks();
    runToCompleted();

    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(wizardengine::WizardEngine::getRedandantKyb(c.count, i), c.partners[size_t(i)]);
        const QStringList got = commands(i);
        EXPECT_EQ(got.mid(got.size() - 3),
                  (QStringList{QStringLiteral("pairs %1").arg(76 * c.count), "state 9", "state 6"}))
            << "device " << i;
        EXPECT_EQ(got.contains("port 4"), i != c.count - 1) << "device " << i;
        // The table as the device received it.
        const QByteArray table = devices[size_t(i)]->pairTable;
        ASSERT_EQ(table.size(), 76 * c.count);
        for (int r = 0; r < c.count; ++r) {
            PairedInfoStruct s;
            std::memcpy(&s, table.constData() + 76 * r, sizeof s);
            EXPECT_EQ(s.ipAddress, 0u);
            EXPECT_EQ(s.heartbeatStatus, 0);
            EXPECT_EQ(QByteArray(s.SelfKybKey, 33), keyOf(r).toLatin1() + '\0');
            EXPECT_EQ(QByteArray(s.PairedKYBKey, 33), keyOf(c.partners[size_t(r)]).toLatin1() + '\0');
            EXPECT_EQ(QByteArray(s.padding, 2), QByteArray(2, '\0'));
        }
    }
    QStringList names;
    for (int i = 0; i < c.count; ++i) {
        const auto label = [&](int d) {
            return QStringLiteral("KYB-%1 %2").arg(QChar(u'A' + d)).arg(QString::fromLatin1(all[size_t(d)].address));
        };
        names << label(i) + "#" + label(c.partners[size_t(i)]);
    }
    EXPECT_EQ(engine->pairNames(), names);
    EXPECT_EQ(engine->machineStateName(), "Completed");
}

INSTANTIATE_TEST_SUITE_P(Devices, RingRun,
                         ::testing::Values(RingCase{3, {2, 0, 1}}, RingCase{4, {3, 0, 1, 2}}),
                         [](const auto& info) { return std::to_string(info.param.count); });

TEST(PartnerRule, OnlyTwoToFourDevicesInTheList) {
    using wizardengine::WizardEngine;
    EXPECT_EQ(WizardEngine::getRedandantKyb(2, 0), 1);
    EXPECT_EQ(WizardEngine::getRedandantKyb(2, 1), 0);
    EXPECT_EQ(WizardEngine::getRedandantKyb(1, 0), -1);
    EXPECT_EQ(WizardEngine::getRedandantKyb(5, 0), -1);
    EXPECT_EQ(WizardEngine::getRedandantKyb(3, 3), -1);
    EXPECT_EQ(WizardEngine::getRedandantKyb(3, -1), -1);
}

// As measured, in its last step: the run followed A to 10.0.0.25 (its
// answers and records came from there, nothing from 10.0.0.5), and then A's
// key is announced from 10.0.0.5 again (A back from the reboot the wizard
// ordered, a host having answered in its name meanwhile). The pairing goes
// on at 10.0.0.25, but the summary says where A's commands went and that
// its key is announced elsewhere too: not complete.
TEST_F(EngineTest, AFollowedDeviceAnnouncedAtItsOldAddressAgainIsNotCalledComplete) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall", 1, 1}}));
    cableAsAsked();
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8"); }));
    devices[0]->secondAddress = "10.0.0.25";
    devices[0]->fault = wizardtest::FakeDevice::Fault::Moved;
    ASSERT_TRUE(waitFor([&] { return engine->configList().value(0).getIp() == 0x0A000019u; }))
        << view.log.join("\n").toStdString();
    QUdpSocket old;
    ASSERT_TRUE(old.bind(QHostAddress(QStringLiteral("10.0.0.5")), 0));
    const QByteArray record = multicast::buildDeviceAnnouncement(
        multicast::kyb_multicast_systemdetails,
        wizardtest::deviceRecord(0x0A000005, keyOf(0).toLatin1().constData(), "lobby", 1, 1));
    QSignalSpy heard(listener.get(), &multicast::MulticastMessageController::notifyKYBInfoChanged);
    ASSERT_TRUE(waitFor([&] {
        old.writeDatagram(record, QHostAddress::LocalHost, multicast::kAnnouncementPort);
        for (const QList<QVariant>& args : heard)
            if (args[0].value<KYBData>().ip == 0x0A000005u) return true;
        return false;
    }));
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }))
        << view.log.join("\n").toStdString();
    ASSERT_NO_FATAL_FAILURE(runToCompleted());
    EXPECT_EQ(engine->notAtOwnAddress(),
              QStringList{"KYB-A 10.0.0.5: its commands went to 10.0.0.25, and its key is announced from 10.0.0.5 too"});
    EXPECT_EQ(engine->pairNames().value(0), "KYB-A 10.0.0.5 taken at 10.0.0.25#KYB-B 10.0.0.7");
}

// A host that sees the wizard's commands can echo their ids stating its
// own address (10.0.0.25), while A keeps announcing from 10.0.0.5: an
// answer alone does not lead the run away. A's commands and its
// give-back keep going to 10.0.0.5, and both devices pair to Completed.
TEST_F(EngineTest, AnAddressOnlyTheAnswersStateIsNotFollowed) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall", 1, 1}}));
    cableAsAsked();
    QSignalSpy gaveUp(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8"); }));
    devices[0]->secondAddress = "10.0.0.25";
    devices[0]->fault = wizardtest::FakeDevice::Fault::AnswersAs;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }))
        << view.log.join("\n").toStdString();
    ASSERT_NO_FATAL_FAILURE(runToCompleted());
    for (int i : {0, 1}) {
        EXPECT_EQ(devices[size_t(i)]->state, 6) << i;
        EXPECT_EQ(devices[size_t(i)]->displayMode, 3) << i;
    }
    EXPECT_EQ(gaveUp.count(), 0);
    EXPECT_EQ(engine->configList().value(0).getIp(), 0x0A000005u);
    // The pair table was taken in A's name at another address: the summary
    // names it, and the run is not called complete.
    ASSERT_EQ(engine->notAtOwnAddress().size(), 1);
    EXPECT_EQ(engine->notAtOwnAddress()[0], "KYB-A 10.0.0.5: its pair table was taken by 10.0.0.25, not 10.0.0.5");
    EXPECT_EQ(engine->pairNames().value(0), "KYB-A 10.0.0.5 taken at 10.0.0.25#KYB-B 10.0.0.7");
}

// The same host also announces A's key (which every announcement of A
// shows) from its own address, while A goes on announcing from 10.0.0.5:
// the key heard from 10.0.0.25 too does not make it A's new address. None
// of A's commands go to the host.
TEST_F(EngineTest, AHostAnnouncingTheKeyTooIsNotFollowed) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall", 1, 1}}));
    cableAsAsked();
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8"); }));
    wizardtest::FakeDevice stranger("10.0.0.25");
    ASSERT_TRUE(stranger.ready());
    stranger.playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 1, {QStringLiteral("PANEL-lobby")}, 5ms, 80ms);
    devices[0]->secondAddress = "10.0.0.25";
    devices[0]->fault = wizardtest::FakeDevice::Fault::AnswersAs;
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }, 10s))
        << view.log.join("\n").toStdString() << "\nthe host got: " << commandsOf(stranger).join(", ").toStdString();
    EXPECT_TRUE(stranger.received.isEmpty()) << commandsOf(stranger).join(", ").toStdString();
    EXPECT_EQ(engine->configList().value(0).getIp(), 0x0A000005u);
}

}  // namespace
}  // namespace enginetest
