// While Close waits for the devices to get persistent display back, no run
// starts; Start Over cancels the close, and the run started after it is
// the wizard's own again: nothing of the close acts on it.
#include <QRegularExpression>
#include <QUdpSocket>

#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "common/wizard_link_header.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class Closing : public EngineTest {
protected:
    // A (10.0.0.5) in persistent display, rebooting out of it for `reboot`
    // once told; B (10.0.0.7) in `modeB`.
    void startRunWithARebooting(std::chrono::milliseconds reboot, int modeB) {
        ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall", 1, modeB}}));
        devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                               reboot);
        engine->clickDiscoveryNext();
        // Owed once the wizard has A's answer to the order, not once A
        // reboots (the answer may still be on its way then).
        ASSERT_TRUE(waitFor([&] {
            return devices[0]->rebooting() && engine->owedPersistentDisplay() == QStringList{"KYB(10.0.0.5)"};
        })) << commands(0).join(", ").toStdString();
        ASSERT_TRUE(engineSees(0, [](const KYBData& k) { return k.displayMode == 3; }));
    }
    // Both rows ticked once both are in the table again.
    void tickBoth() {
        KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
        ASSERT_TRUE(waitFor([&] { return model->rowCount() == 2; }));
        for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
        engine->selectDevices(model->getKYBList());
    }
};

// Start Over ended run 1 while A rebooted out of persistent display; Close
// then waits for A. Ticks, Next, Primary Next and Reset do nothing till then.
TEST_F(Closing, NoRunStartsWhileCloseWaits) {
    // A's reboot outlasts the steps before Close however loaded the machine.
    ASSERT_NO_FATAL_FAILURE(startRunWithARebooting(8000ms, 1));
    engine->clickStartOver();
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getKybdiscoverymodel()->rowCount() >= 1; }));
    engine->closeConfiguration();
    ASSERT_TRUE(engine->closing());
    EXPECT_TRUE(view.closing);
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    const qsizetype markA = commands(0).size(), markB = commands(1).size();
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    for (int row = 0; row < model->rowCount(); ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
    engine->selectDevices(model->getKYBList());
    EXPECT_TRUE(engine->configList().isEmpty());
    engine->clickDiscoveryNext();
    engine->on_resetKYBButton_clicked();
    engine->clickPrimaryNext();
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    // The close goes on: A, heard back from its reboot, gets persistent
    // display back.
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(markA).contains("port 4"); }, 15s))
        << commands(0).join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    // What the earlier Start Over queued for A reaches it after its reboot;
    // no run's start or reset reaches anyone.
    for (const QStringList& got : {commands(0).mid(markA), commands(1).mid(markB)}) {
        EXPECT_FALSE(got.contains("state 8")) << got.join(", ").toStdString();
        EXPECT_FALSE(got.contains("state 10")) << got.join(", ").toStdString();
    }
    EXPECT_TRUE(inOrder(commands(0).mid(markA), {"port 4", "state 7"}));
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_TRUE(engine->closing());
}

// Start Over queues each device's release (state 9, port 6); A, rebooting
// out of persistent display, has not taken it when Close comes at once:
// Close keeps it, and A gets it once back, with persistent display.
TEST_F(Closing, CloseAfterStartOverKeepsTheReleaseOfADeviceStillRebooting) {
    ASSERT_NO_FATAL_FAILURE(startRunWithARebooting(1500ms, 1));
    const qsizetype markA = commands(0).size();
    engine->clickStartOver();
    engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(markA).contains("port 4"); }, 15s))
        << commands(0).join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    EXPECT_TRUE(inOrder(commands(0).mid(markA), {"state 9", "port 6"})) << commands(0).join(", ").toStdString();
    EXPECT_EQ(devices[0]->displayMode, 3);
}

// As measured on two devices: Next, Close during A's disable reboot, Start
// Over, both ticked, Next. Run 2 takes both out of persistent display and
// gives it back at its own completion only; both end paired in state 6.
TEST_F(Closing, StartOverCancelsTheCloseAndTheNextRunIsUndisturbed) {
    ASSERT_NO_FATAL_FAILURE(startRunWithARebooting(700ms, 3));
    cableAsAsked();
    QSignalSpy cancelled(engine.get(), &wizardengine::WizardEngine::closeCancelled);
    engine->closeConfiguration();
    ASSERT_TRUE(engine->closing());
    engine->clickStartOver();
    EXPECT_FALSE(engine->closing());
    EXPECT_FALSE(view.closing);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    ASSERT_NO_FATAL_FAILURE(tickBoth());
    const qsizetype run2A = commands(0).size(), run2B = commands(1).size();
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_NO_FATAL_FAILURE(runToCompleted());
    // B: out of persistent display once and back once, at the completion.
    const QStringList b = commands(1).mid(run2B);
    EXPECT_EQ(b.count("port 3"), 1) << b.join(", ").toStdString();
    EXPECT_EQ(b.count("port 4"), 1) << b.join(", ").toStdString();
    EXPECT_TRUE(inOrder(b, {"state 8", "port 3", "port 1", "port 4", "pairs 152", "state 9", "state 6"}));
    EXPECT_TRUE(inOrder(commands(0).mid(run2A), {"state 8", "port 4", "pairs 152", "state 9", "state 6"}));
    for (int i : {0, 1}) {
        EXPECT_EQ(devices[size_t(i)]->state, 6) << i;
        EXPECT_EQ(devices[size_t(i)]->displayMode, 3) << i;
        EXPECT_EQ(devices[size_t(i)]->pairTable.size(), 152) << i;
    }
    EXPECT_TRUE(engine->owedPersistentDisplay().isEmpty());
    // No "Not Responding", "Refused" or hot plug box ended it.
    EXPECT_TRUE(view.log.filter(QRegularExpression(QStringLiteral("^box KYB"))).isEmpty())
        << view.log.join("\n").toStdString();
}

// A is out of persistent display and silent when Close gives it back; Start
// Over then replaces the link, whose queue held the give-back: it goes on
// the new link, and A gets it once it answers again.
TEST_F(Closing, AGiveBackUnansweredAtStartOverGoesOnTheNewLink) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_EQ(devices[0]->displayMode, 1);
    devices[0]->fallSilent();
    const qsizetype mark = commands(0).size();
    engine->closeConfiguration();
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    engine->clickStartOver();
    ASSERT_FALSE(engine->closing());
    devices[0]->wake();
    ASSERT_TRUE(waitFor([&] {
        return devices[0]->displayMode == 3 && WizardController::getInst()->getHandler()->queuedCommands().isEmpty();
    }, 15s)) << commands(0).join(", ").toStdString();
    EXPECT_TRUE(inOrder(commands(0).mid(mark), {"port 4", "state 7"}));
    EXPECT_TRUE(engine->owedPersistentDisplay().isEmpty());
}

// A is out of persistent display and silent when Close queues its release
// (port 6) ahead of its give-back. A host that saw the release's id refuses
// it for A: the link drops A's commands, give-back with them. A is owed it
// still, and gets it once heard again, while Close waits.
TEST_F(Closing, AGiveBackDroppedByARefusalDuringCloseIsGivenAgain) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_EQ(devices[0]->displayMode, 1);
    devices[0]->fallSilent();
    const qsizetype mark = commands(0).size();
    engine->closeConfiguration();
    IPCHandler* link = WizardController::getInst()->getHandler();
    const auto ofA = [&] {
        QList<SocketMessageFormatCommand> a;
        for (const SocketMessageFormatCommand& c : link->queuedCommands())
            if (c.ip == 0x0A000005) a << c;
        return a;
    };
    ASSERT_FALSE(ofA().isEmpty());
    const SocketMessageFormatCommand head = ofA().front();
    ASSERT_EQ(head.functionId, wizard::ManageHDMIPort);
    ASSERT_EQ(head.payload, QByteArray("\x06\0\0\0", 4));
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("10.0.0.25")), 0));
    const int32_t zero = 0;
    stranger.writeDatagram(
        wizard::packAnswer({0x0A000019, head.functionId, head.seqId, 0, 4}, reinterpret_cast<const char*>(&zero)),
        QHostAddress::LocalHost, wizard::kWizardPort);
    ASSERT_TRUE(waitFor([&] { return ofA().isEmpty(); }));
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    devices[0]->wake();
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3; }, 15s)) << commands(0).join(", ").toStdString();
    EXPECT_TRUE(commands(0).mid(mark).contains("port 4"));
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
    EXPECT_TRUE(engine->closing());
}

// Start Over ends run 1 while A reboots out of persistent display: A's
// release (state 9, port 6) waits on the link. Run 2 starts with B and C,
// and Close comes while it is in progress: run 2's own commands go unsent,
// but A's release is still delivered once A is back.
TEST_F(Closing, CloseInALaterRunKeepsTheEarlierRunsRelease) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}, {"10.0.0.9", "desk"}}));
    // A's reboot outlasts run 2's start however slow the machine: A is
    // not among the devices the second run is made of.
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           6000ms);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    const qsizetype markA = commands(0).size(), markB = commands(1).size();
    engine->clickStartOver();
    // B and C, by their rows' text: which rows the list holds is not this
    // test's question.
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    const auto rows = [&] {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row) texts << model->data(model->index(row, 1)).toString();
        return texts;
    };
    const auto rowOf = [&](const QString& address) {
        const QStringList texts = rows();
        for (int row = 0; row < texts.size(); ++row)
            if (texts[row].contains(QStringLiteral("(") + address + QStringLiteral(")"))) return row;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] {
        return rowOf(QStringLiteral("10.0.0.7")) >= 0 && rowOf(QStringLiteral("10.0.0.9")) >= 0;
    })) << rows().join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(devices[0]->rebooting());
    for (const char* address : {"10.0.0.7", "10.0.0.9"})
        model->setData(model->index(rowOf(QString::fromLatin1(address)), 0), 1, Qt::EditRole);
    ASSERT_EQ(model->getKYBList().size(), 2);
    engine->selectDevices(model->getKYBList());
    ASSERT_EQ(engine->configList().size(), 2);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(1).mid(markB).contains("state 8"); }));
    ASSERT_TRUE(devices[0]->rebooting());
    engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(markA).contains("port 4"); }, 15s))
        << commands(0).join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    EXPECT_TRUE(inOrder(commands(0).mid(markA), {"state 9", "port 6"})) << commands(0).join(", ").toStdString();
}

// Start Over queues A's release while A reboots; Close waits for A, and
// Start Over cancels the close before A is back: the release goes on the
// new link, and the next Close delivers it once A is back.
TEST_F(Closing, StartOverCancellingTheCloseKeepsTheEarlierRunsRelease) {
    ASSERT_NO_FATAL_FAILURE(startRunWithARebooting(8000ms, 1));
    const qsizetype markA = commands(0).size();
    engine->clickStartOver();
    engine->closeConfiguration();
    engine->clickStartOver();
    ASSERT_FALSE(engine->closing());
    ASSERT_TRUE(devices[0]->rebooting());
    engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(markA).contains("port 4"); }, 15s))
        << commands(0).join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
    EXPECT_TRUE(inOrder(commands(0).mid(markA), {"state 9", "port 6"})) << commands(0).join(", ").toStdString();
}

// A takes the order to leave persistent display (port 3) and reboots, its
// answer lost: Close drops the order and queues A's release (port 6). A
// host that saw the release's id refuses it for A: that is no refusal to
// leave persistent display. A, heard out of it, still gets it back while
// Close waits.
TEST_F(Closing, ARefusedReleaseIsNoRefusalToLeavePersistentDisplay) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           700ms);
    devices[0]->fault = wizardtest::FakeDevice::Fault::Hold;
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("state 8"); }));
    devices[0]->release();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    devices[0]->fault = wizardtest::FakeDevice::Fault::None;
    engine->closeConfiguration();
    IPCHandler* link = WizardController::getInst()->getHandler();
    const auto headOfA = [&] {
        for (const SocketMessageFormatCommand& c : link->queuedCommands())
            if (c.ip == 0x0A000005) return std::optional(c);
        return std::optional<SocketMessageFormatCommand>();
    };
    ASSERT_TRUE(headOfA());
    const SocketMessageFormatCommand head = *headOfA();
    ASSERT_EQ(head.payload, QByteArray("\x06\0\0\0", 4));
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("10.0.0.25")), 0));
    const int32_t zero = 0;
    stranger.writeDatagram(
        wizard::packAnswer({0x0A000019, head.functionId, head.seqId, 0, 4}, reinterpret_cast<const char*>(&zero)),
        QHostAddress::LocalHost, wizard::kWizardPort);
    ASSERT_TRUE(waitFor([&] { return !headOfA(); }));
    ASSERT_TRUE(waitFor([&] { return commands(0).contains("port 4") && devices[0]->displayMode == 3; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
}

using Answer = wizardtest::FakeDevice::Answer;

bool isPortOperation(const wizardtest::ReceivedCommand& c, char op) {
    return c.functionId == wizard::ManageHDMIPort && c.payload == QByteArray(1, op) + QByteArray(3, '\0');
}

// As measured: A's answer to the order to leave persistent display, and
// only that one, comes late; A took the order and reboots, and Close comes
// before the answer (which then matches nothing). A may be out of
// persistent display: Close waits for it, and A, heard out of it, is given
// it back whole (port 4, then state 7).
TEST_F(Closing, CloseWaitsForADeviceWhoseAnswerToTheOrderIsLate) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           600ms);
    devices[0]->answerOf = [](const wizardtest::ReceivedCommand& c) {
        return isPortOperation(c, 3) ? Answer::Held : Answer::Sent;
    };
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    const qsizetype mark = commands(0).size();
    engine->closeConfiguration();
    ASSERT_EQ(engine->persistentDisplayDebts().size(), 1);
    EXPECT_EQ(engine->persistentDisplayDebts()[0].debt, wizardengine::WizardEngine::DisplayDebt::Rebooting);
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3 && devices[0]->state == 7; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(inOrder(commands(0).mid(mark), {"port 4", "state 7"})) << commands(0).join(", ").toStdString();
    devices[0]->release();
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
    EXPECT_TRUE(engine->closing());
}

// A is out of persistent display when Close gives it back: A takes port 4
// and reboots, the state 7 behind it lost meanwhile. The give-back is
// whole: Close still waits for A until it has taken state 7 too.
TEST_F(Closing, ADeviceRebootingAfterPortFourStillGetsStateSeven) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_EQ(devices[0]->displayMode, 1);
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", devices[0]->ports, 1,
                           {QStringLiteral("PANEL-lobby")}, 20ms, 1500ms);
    const qsizetype mark = commands(0).size();
    engine->closeConfiguration();
    // The wizard has A's answer to port 4 (the link holds it no more).
    IPCHandler* link = WizardController::getInst()->getHandler();
    const auto portFourQueued = [&] {
        for (const SocketMessageFormatCommand& c : link->queuedCommands())
            if (c.ip == 0x0A000005 && c.functionId == wizard::ManageHDMIPort && c.payload == QByteArray("\x04\0\0\0", 4))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] {
        return commands(0).mid(mark).contains("port 4") && devices[0]->rebooting() && !portFourQueued();
    })) << commands(0).join(", ").toStdString();
    EXPECT_FALSE(commands(0).mid(mark).contains("state 7")) << commands(0).join(", ").toStdString();
    EXPECT_EQ(engine->owedPersistentDisplay(), QStringList{"KYB(10.0.0.5)"});
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3 && devices[0]->state == 7; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
}

class GiveBackDropped : public Closing, public ::testing::WithParamInterface<Answer> {};

// As measured: Start Over gives A (out of persistent display) its
// give-back; A takes port 4 and reboots for longer than the link tries,
// its answer lost (the link gives up on A) or a status 0 though it applied
// it (the refusal drops A's state 7). A comes up in mode 3: it is owed only
// the state 7 it has not taken, not port 4 again, and Close, named as it
// is, ends once A has it.
TEST_P(GiveBackDropped, ADeviceBackInPersistentDisplayIsOwedOnlyStateSeven) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_EQ(devices[0]->displayMode, 1);
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", devices[0]->ports, 1,
                           {QStringLiteral("PANEL-lobby")}, 20ms, 3000ms);
    const Answer fate = GetParam();
    devices[0]->answerOf = [fate](const wizardtest::ReceivedCommand& c) {
        return isPortOperation(c, 4) ? fate : Answer::Sent;
    };
    QSignalSpy gaveUp(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    const qsizetype mark = commands(0).size();
    engine->clickStartOver();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    if (fate == Answer::Lost) {
        ASSERT_TRUE(waitFor([&] { return gaveUp.count() > 0; }));
    }
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3 && !devices[0]->rebooting(); }, 15s));
    ASSERT_TRUE(waitFor([&] { return commands(0).mid(mark).contains("state 7"); }))
        << commands(0).join(", ").toStdString();
    for (const auto& d : engine->persistentDisplayDebts())
        EXPECT_NE(d.debt, wizardengine::WizardEngine::DisplayDebt::Rebooting) << d.device.toStdString();
    engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }))
        << commands(0).join(", ").toStdString();
    EXPECT_EQ(devices[0]->state, 7);
    EXPECT_EQ(commands(0).mid(mark).count("port 4"), 1) << commands(0).join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, GiveBackDropped, ::testing::Values(Answer::Lost, Answer::RefusedButApplied),
                         [](const auto& info) {
                             return info.param == Answer::Lost ? "LinkGaveUp" : "RefusedButApplied";
                         });


// A refuses the configuration state ahead of the order to leave persistent
// display: the link drops A's commands, the order among them unsent. A
// keeps persistent display and owes nothing: Close waits for nobody.
TEST_F(Closing, AnOrderDroppedUnsentBehindARefusalOwesNothing) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->refuses << wizard::UpdateConfigToolState;
    engine->clickDiscoveryNext();
    IPCHandler* link = WizardController::getInst()->getHandler();
    const auto orderQueued = [&] {
        for (const SocketMessageFormatCommand& c : link->queuedCommands())
            if (c.ip == 0x0A000005 && c.functionId == wizard::ManageHDMIPort && c.payload == QByteArray("\x03\0\0\0", 4))
                return true;
        return false;
    };
    ASSERT_TRUE(orderQueued());
    ASSERT_TRUE(waitFor([&] { return !orderQueued(); }));
    EXPECT_FALSE(commands(0).contains("port 3")) << commands(0).join(", ").toStdString();
    EXPECT_TRUE(engine->owedPersistentDisplay().isEmpty());
    engine->closeConfiguration();
    EXPECT_TRUE(engine->owedPersistentDisplay().isEmpty());
}


// A answers the order to leave persistent display with status 0 but
// applies it: it reboots out of persistent display. Heard out of it, it is
// owed it, and Close gives it back whole.
TEST_F(Closing, ADeviceThatRefusesTheOrderButAppliesItIsGivenItBack) {
    ASSERT_NO_FATAL_FAILURE(discover({{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}}));
    devices[0]->playDevice(keyOf(0).toLatin1().constData(), "lobby", 1, 3, {QStringLiteral("PANEL-lobby")}, 20ms,
                           600ms);
    devices[0]->answerOf = [](const wizardtest::ReceivedCommand& c) {
        return isPortOperation(c, 3) ? Answer::RefusedButApplied : Answer::Sent;
    };
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return devices[0]->rebooting(); })) << commands(0).join(", ").toStdString();
    // Not owed while it may have refused it.
    EXPECT_TRUE(engine->owedPersistentDisplay().isEmpty());
    ASSERT_TRUE(waitFor([&] { return engine->owedPersistentDisplay() == QStringList{"KYB(10.0.0.5)"}; }, 15s));
    engine->closeConfiguration();
    ASSERT_TRUE(waitFor([&] { return devices[0]->displayMode == 3 && devices[0]->state == 7; }, 15s))
        << commands(0).join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return engine->owedPersistentDisplay().isEmpty(); }));
}

}  // namespace
}  // namespace enginetest
