// Ways out of a run: Start Over from every state, a hot-plugged port, a
// partner cabled to itself, and a device that stops answering.
#include "WizardController.h"
#include "engine_fixture.h"
#include "KYBDiscoveryModel.h"
#include "log_test_support.h"

namespace enginetest {
namespace {

const std::vector<DeviceSetup> kReady{{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}};

class Interruption : public EngineTest {
protected:
    // Brings the machine to `target` and leaves it waiting there.
    void reach(const QString& target) {
        if (target == "Discovery") return discover(kReady);
        if (target == "PersistentDisplayCheck") {
            discover({{"10.0.0.5", "lobby", 1, 3}, kReady[1]});
            devices[0]->softwareControl = false;
            engine->clickDiscoveryNext();
        } else if (target == "ConfigureHDMI1Check") {
            discover({{"10.0.0.5", "lobby", 0}, kReady[1]});
            engine->clickDiscoveryNext();
        } else if (target == "ConfigureHDMI2Check") {
            discover(kReady);
            runPrimaryChecks();
        } else if (target == "EDID2Config") {
            discover(kReady);
            runPrimaryChecks();
            leavePrimaryPage();
        } else if (target == "PersistentDisplayEnableCheck") {
            discover(kReady);
            cableAsAsked();
            for (auto& d : devices) d->softwareControl = false;
            runPrimaryChecks();
            leavePrimaryPage();
        } else if (target == "Completed") {
            discover(kReady);
            cableAsAsked();
            runPrimaryChecks();
            runToCompleted();
        }
        ASSERT_TRUE(waitFor([&] { return engine->machineStateName() == target; }))
            << engine->machineStateName().toStdString();
    }
    IPCHandler* link() const { return WizardController::getInst()->getHandler(); }
    bool boxShown(const QString& entry) {
        return waitFor([&] { return view.log.contains(entry); });
    }
    int boxes() const {
        return int(std::count_if(view.log.begin(), view.log.end(), [](const QString& e) { return e.startsWith("box K"); }));
    }
};

class StartOver : public Interruption, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartOver, BackToIdealAndTheDevicesReleased) {
    ASSERT_NO_FATAL_FAILURE(reach(GetParam()));
    const bool underConfiguration = QByteArray(GetParam()) != "Discovery";
    std::vector<qsizetype> mark;
    for (int i = 0; i < 2; ++i) mark.push_back(commands(i).size());
    const IPCHandler* before = link();
    engine->clickStartOver();
    EXPECT_EQ(engine->activeStateName(), "Ideal");
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_FALSE(engine->timer().isActive());
    EXPECT_FALSE(view.noticeShown);
    EXPECT_TRUE(engine->pairedInfo().isEmpty());
    EXPECT_NE(link(), before);
    if (underConfiguration) {
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(waitFor([&] { return inOrder(commands(i).mid(mark[size_t(i)]), {"state 9", "port 6"}); }))
                << "device " << i << ": " << commands(i).join(", ").toStdString();
    }
    for (int i = 0; i < 3; ++i) engine->clickStartOver();
    EXPECT_EQ(engine->timer().connectionCount(), 1);
    EXPECT_EQ(engine->machineStateName(), "Discovery");
}

INSTANTIATE_TEST_SUITE_P(FromEachState, StartOver,
                         ::testing::Values("Discovery", "PersistentDisplayCheck", "ConfigureHDMI1Check",
                                           "ConfigureHDMI2Check", "EDID2Config", "PersistentDisplayEnableCheck",
                                           "Completed"));

// A run that ends before Completed gives the device it took out of
// persistent display (A, mode 3 at the start) the mode back, whichever way
// it ends; B never left it and gets nothing.
class Abandoned : public Interruption, public ::testing::WithParamInterface<const char*> {};

TEST_P(Abandoned, TheDeviceTakenOutOfPersistentDisplayGetsItBack) {
    // No cabling as asked: B's port 2 stays free, so the run waits in
    // EDID2Config and never switches persistent display on by itself.
    discover({{"10.0.0.5", "lobby", 1, 3}, kReady[1]});
    runPrimaryChecks();
    leavePrimaryPage();
    ASSERT_TRUE(waitFor([&] { return engine->machineStateName() == "EDID2Config"; }));
    ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.displayMode == 1; }));
    const qsizetype markA = commands(0).size(), markB = commands(1).size();
    const QByteArray way = GetParam();
    if (way == "start over") {
        engine->clickStartOver();
    } else if (way == "close") {
        engine->closeConfiguration();
    } else {
        devices[1]->plug(2);
        devices[1]->unplug(1);
        ASSERT_TRUE(boxShown("box KYB HDMI Port HOT Plugged | KYB 10.0.0.7 Port Hot plugged.\nPlease restart the "
                             "configuration. "));
    }
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(markA).contains("port 4") && devices[0]->displayMode == 3; }))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(view.notices.contains("KYB(10.0.0.5) will reboot \n to Enable Persistent Display Emulation"))
        << view.notices.join(" | ").toStdString();
    EXPECT_FALSE(commands(1).mid(markB).contains("port 4")) << commands(1).join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, Abandoned, ::testing::Values("start over", "close", "hot plug"));

// B stops answering once it is back in persistent display: the pair tables
// go out, A answers its own (not held behind B's), but nothing says the
// configuration is complete; B's give-up ends the run with the box naming
// it, and no summary or picture is made.
TEST_F(Interruption, ASilentDeviceAtThePairTablesEndsTheRunWithNothingSaved) {
    discover(kReady);
    cableAsAsked();
    runPrimaryChecks();
    leavePrimaryPage();
    ASSERT_TRUE(waitFor([&] {
        if (devices[1]->displayMode == 3 && !devices[1]->rebooting()) devices[1]->fault = wizardtest::FakeDevice::Fault::Silence;
        return devices[1]->fault == wizardtest::FakeDevice::Fault::Silence;
    }));
    ASSERT_TRUE(boxShown("box KYB Not Responding | KYB 10.0.0.7 Not Responding for P2P Message.\nPlease restart the "
                         "configuration. "))
        << view.log.join("\n").toStdString();
    EXPECT_TRUE(view.notices.contains("Sending the pair tables to KYB(10.0.0.5), KYB(10.0.0.7)"))
        << view.notices.join(" | ").toStdString();
    EXPECT_EQ(devices[0]->pairTable.size(), 152);
    EXPECT_FALSE(view.log.contains("page Summary"));
    EXPECT_FALSE(view.log.contains("saveImage"));
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(engine->machineStateName(), "Discovery");
}

TEST_F(Interruption, PortOneUnpluggedDuringTheFailoverStepRestarts) {
    ASSERT_NO_FATAL_FAILURE(reach("EDID2Config"));
    QString stateInBox;
    view.whileBoxShown = [&] { stateInBox = engine->activeStateName(); };
    devices[1]->plug(2);
    devices[1]->unplug(1);
    ASSERT_TRUE(boxShown("box KYB HDMI Port HOT Plugged | KYB 10.0.0.7 Port Hot plugged.\nPlease restart the "
                         "configuration. "));
    EXPECT_EQ(stateInBox, "Ideal");  // restarted before the operator read it
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_EQ(boxes(), 1);
}

TEST_F(Interruption, PortOneUnpluggedDuringThePrimaryChecksIsOnlyNoted) {
    ASSERT_NO_FATAL_FAILURE(reach("PersistentDisplayCheck"));
    devices[1]->plug(2);
    devices[1]->unplug(1);
    ASSERT_TRUE(engineSees(1, [](const KYBData& k) { return k.ports == 2; }));
    for (int i = 0; i < 3; ++i) engine->timeout();
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(engine->machineStateName(), "PersistentDisplayCheck");
}

class EnableCheckPortTwo : public Interruption, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(EnableCheckPortTwo, LostPortTwoRestartsOnlyAConfiguredDevice) {
    const auto [state, restarts] = GetParam();
    ASSERT_NO_FATAL_FAILURE(reach("PersistentDisplayEnableCheck"));
    // Set after the wizard's last state for the device arrived.
    ASSERT_TRUE(waitFor([&] { return link()->queuedCommands().isEmpty(); }));
    devices[1]->state = state;
    ASSERT_TRUE(engineSees(1, [&](const KYBData& k) { return int(k.currentState) == state && k.ports == 3; }));
    devices[1]->unplug(2);
    if (restarts) {
        ASSERT_TRUE(boxShown("box KYB HDMI Port HOT Plugged | KYB 10.0.0.7 Port Hot plugged.\nPlease restart the "
                             "configuration. "));
        EXPECT_EQ(engine->machineStateName(), "Discovery");
    } else {
        ASSERT_TRUE(engineSees(1, [](const KYBData& k) { return k.ports == 1; }));
        for (int i = 0; i < 3; ++i) engine->initPersistentDisplayEnableCheck();
        EXPECT_EQ(boxes(), 0);
        EXPECT_EQ(engine->machineStateName(), "PersistentDisplayEnableCheck");
    }
}

INSTANTIATE_TEST_SUITE_P(States, EnableCheckPortTwo,
                         ::testing::Values(std::pair{6, true}, std::pair{2, false}),
                         [](const auto& info) { return "state" + std::to_string(info.param.first); });

TEST_F(Interruption, PartnerCabledToItselfIsToldEveryTick) {
    ASSERT_NO_FATAL_FAILURE(reach("EDID2Config"));
    ASSERT_TRUE(waitFor([&] { return commands(1).contains("primary KYB-B:_hall_(10.0.0.7)"); }));
    devices[1]->state = 1;
    devices[1]->plug(2);
    ASSERT_TRUE(waitFor([&] { return commands(1).count("port 5") >= 3; }));
    EXPECT_EQ(engine->machineStateName(), "EDID2Config");
    EXPECT_EQ(engine->currentIndex(), 0);
    const QStringList a = commands(0);
    const QStringList afterAsk = a.mid(a.lastIndexOf("port 1"));
    EXPECT_FALSE(afterAsk.contains("state 3") || afterAsk.contains("state 6")) << a.join(", ").toStdString();
}

TEST_F(Interruption, SilentDeviceEndsTheRun) {
    ASSERT_NO_FATAL_FAILURE(reach("ConfigureHDMI2Check"));
    const IPCHandler* before = link();
    devices[1]->fallSilent();
    ASSERT_TRUE(boxShown("box KYB Not Responding | KYB 10.0.0.7 Not Responding for P2P Message.\nPlease restart "
                         "the configuration. "));
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_NE(link(), before);  // the link that gave up goes once its tick is over
    wizardtest::pump();
    EXPECT_EQ(boxes(), 1);
}

TEST_F(Interruption, NotRespondingHandledOnceAfterRepeatedRuns) {
    ASSERT_NO_FATAL_FAILURE(reach("ConfigureHDMI2Check"));
    engine->clickStartOver();
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
    engine->selectDevices(model->getKYBList());
    runPrimaryChecks();
    const int ideal = view.idealEntries;
    WizardController::getInst()->KYBNotResponding(0x0A000007);
    EXPECT_EQ(view.idealEntries, ideal + 1);
    EXPECT_EQ(boxes(), 1);
}

// B vanishes during run 1; its release commands of the Start Over are never
// answered. Run 2 with A and C: their commands do not wait behind B's, the
// run passes its primary checks, and B's give-up, which comes meanwhile, is
// logged without ending run 2 or showing a box.
TEST_F(Interruption, AVanishedDeviceOfTheLastRunHoldsUpNothingOfTheNext) {
    ASSERT_NO_FATAL_FAILURE(reach("ConfigureHDMI2Check"));
    LogCapture log;
    devices[1]->fallSilent();
    engine->clickStartOver();
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    auto c = std::make_unique<wizardtest::FakeDevice>("10.0.0.9");
    ASSERT_TRUE(c->ready());
    c->playDevice(keyOf(2).toLatin1().constData(), "annex", 1, 1, {QStringLiteral("PANEL-annex")}, 20ms, 80ms);
    devices.push_back(std::move(c));
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
    engine->selectDevices(model->getKYBList());
    ASSERT_EQ(engine->configList().size(), 2);
    const auto inQueue = [&](uint32_t ip) {
        const auto q = link()->queuedCommands();
        return std::any_of(q.begin(), q.end(), [ip](const auto& cmd) { return uint32_t(cmd.ip) == ip; });
    };
    // B's releases are still waiting when run 2 begins.
    ASSERT_TRUE(inQueue(devices[1]->ip()));
    const qsizetype mark = commands(2).size();
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    // The checks pass on announcements alone; C's commands arrive, not held
    // behind B's.
    EXPECT_TRUE(waitFor([&] { return inOrder(commands(2).mid(mark), {"state 8", "state 0"}); }, 10s))
        << commands(2).join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return log.has(QStringLiteral("KYB [10.0.0.7] not responding, not in this configuration: it goes on")); }));
    wizardtest::pump();
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(engine->activeStateName(), "ConfigureHDMI2Check");
    EXPECT_TRUE(view.confirmVisible);
}

// A reset nobody answers: its give-up on the discovery page ends nothing,
// and the link goes on sending what the next run queues.
TEST_F(Interruption, GiveUpDuringDiscoveryIsLoggedAndTheLinkGoesOn) {
    ASSERT_NO_FATAL_FAILURE(discover({kReady[0]}));
    devices[0]->fault = wizardtest::FakeDevice::Fault::Silence;
    const IPCHandler* before = link();
    const int ideal = view.idealEntries;
    LogCapture log;
    engine->on_resetKYBButton_clicked();  // its reset is never answered
    ASSERT_TRUE(waitFor([&] { return log.has(QStringLiteral("KYB [10.0.0.5] not responding, not in this configuration: it goes on")); }));
    EXPECT_EQ(view.idealEntries, ideal);
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_EQ(link(), before);
    devices[0]->fault = wizardtest::FakeDevice::Fault::None;
    link()->sendMessageToUpdateState(int(devices[0]->ip()), CONFIG_START);
    ASSERT_TRUE(waitFor([&] { return link()->queuedCommands().isEmpty(); }));
    EXPECT_EQ(boxes(), 0);
}

TEST_F(Interruption, GiveUpInIdealShowsNoBox) {
    ASSERT_NO_FATAL_FAILURE(reach("ConfigureHDMI2Check"));
    LogCapture log;
    devices[1]->fallSilent();
    engine->clickStartOver();  // its state 9 to the silent device is never answered
    ASSERT_TRUE(waitFor([&] {
        const QStringList lines = log.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString& l) { return l.startsWith("Kyb [10.0.0.7] not responding"); });
    }));
    wizardtest::pump();
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(engine->machineStateName(), "Discovery");
}

}  // namespace
}  // namespace enginetest
