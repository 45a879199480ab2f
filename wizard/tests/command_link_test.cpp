// The command link against fake devices on 127.0.0.x, on the test's clock:
// resends, the give-up, matching of answers, start-overs and the close flush.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QUdpSocket>
#include <QSignalSpy>

#include "WizardController.h"
#include "common/wizard_link_header.h"
#include "log_test_support.h"
#include "wizard_test_support.h"

namespace {

using namespace std::chrono_literals;
using wizardtest::FakeDevice;
using wizardtest::pump;

class CommandLink : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a namespace of our own";
        wizardtest::testTimers();
        WizardController::getInst()->resetIPCSocket();
        pump();
        ASSERT_TRUE(link()->isListening());
        ASSERT_TRUE(a.ready() && b.ready());
    }
    void TearDown() override {
        WizardController::getInst()->resetIPCSocket();
        pump();
    }

    static IPCHandler* link() { return WizardController::getInst()->getHandler(); }
    // Ticks of the resend timer, letting datagrams arrive after each.
    static void ticks(int n, std::chrono::milliseconds every = IPCHandler::kResendInterval) {
        wizardtest::testTimers().advance(every * n, pump);
    }
    int32_t queueState(const FakeDevice& d, QELD_STATE s = CONFIG_START) {
        const int32_t seq = IPCHandler::nextSeqId();
        link()->sendMessageToUpdateState(int(d.ip()), s);
        return seq;
    }

    // Answers to the state command queued for `a`, forged by `stranger` in
    // a's name with each id of `ids` and each status of `statuses`: the
    // command stays queued and nothing is refused.
    void expectForgedAnswersIgnored(QUdpSocket& stranger, std::initializer_list<int32_t> statuses,
                                    const std::vector<int32_t>& ids, const QSignalSpy& refused) {
        for (int32_t status : statuses) {
            for (size_t i = 0; i < ids.size(); ++i) {
                const int32_t one = 1;
                const QByteArray forged = wizard::packAnswer({a.ip(), wizard::UpdateConfigToolState, ids[i], status, 4},
                                                             reinterpret_cast<const char*>(&one));
                ASSERT_EQ(stranger.writeDatagram(forged, QHostAddress::LocalHost, wizard::kWizardPort), forged.size());
                if (i % 20 == 0) pump();
            }
            pump();
            EXPECT_EQ(link()->queuedCommands().size(), 1) << status;
            EXPECT_EQ(refused.count(), 0) << status;
        }
    }

    FakeDevice a{"127.0.0.2"};
    FakeDevice b{"127.0.0.3"};
};

TEST_F(CommandLink, EachCommandPoppedByItsAnswerInTurn) {
    const int32_t s1 = queueState(a), s2 = queueState(b), s3 = queueState(a, CONFIG_END);
    ticks(3);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(a.timesReceived(s1), 1);
    EXPECT_EQ(b.timesReceived(s2), 1);
    ASSERT_EQ(a.timesReceived(s3), 1);
    EXPECT_EQ(a.received.last().payload, QByteArray("\x09\0\0\0", 4));
    EXPECT_EQ(link()->retryCount(), 0);
    EXPECT_TRUE(link()->isTicking());
}

// A silent device holds up only its own commands: the other device's go
// out and are answered meanwhile, and the give-up drops the silent one's
// alone; the link goes on.
TEST_F(CommandLink, SilentDeviceEndsInItsOwnGiveUp) {
    a.fault = FakeDevice::Fault::Silence;
    QSignalSpy relayed(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    LogCapture log;
    const int32_t head = queueState(a);
    const int32_t behind = queueState(a, CONFIG_END);
    const int32_t other = queueState(b);
    ticks(1);
    EXPECT_EQ(b.timesReceived(other), 1);
    EXPECT_EQ(link()->queuedCommands().size(), 2);
    ticks(100);
    EXPECT_EQ(a.timesReceived(head), 101);
    EXPECT_EQ(a.timesReceived(behind), 0);
    EXPECT_EQ(relayed.count(), 0);
    const int32_t later = queueState(b, CONFIG_END);
    ticks(1);
    EXPECT_EQ(a.timesReceived(head), 101);
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed[0][0].toInt(), int(a.ip()));
    EXPECT_EQ(b.timesReceived(later), 1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_TRUE(link()->isTicking());
    EXPECT_TRUE(log.has(QStringLiteral("Kyb [127.0.0.2] not responding for Function ID[90000006] Seq ID[%1]").arg(head)));
    // The device is asked again from scratch once it has something queued.
    a.fault = FakeDevice::Fault::None;
    const int32_t again = queueState(a);
    ticks(1);
    EXPECT_EQ(a.timesReceived(again), 1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
}

// A status-0 answer is the device refusing: its commands are dropped at once
// and the refusal relayed once; another device's commands go on, and a
// later answer of the refused command finds nothing to pop.
TEST_F(CommandLink, RefusalDropsOnlyThatDevicesCommands) {
    a.refuses << wizard::ManagePairedInfo;
    QSignalSpy refused(WizardController::getInst(), &WizardController::notifyKYBRefused);
    QSignalSpy gaveUp(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    LogCapture log;
    PairedInfoStruct entry{};
    const int32_t table = IPCHandler::nextSeqId();
    link()->SendKybPairTableMessageToService(int(a.ip()), {entry});
    const int32_t behind = queueState(a, CONFIG_END);
    const int32_t other = queueState(b);
    const int32_t otherBehind = queueState(b, CONFIG_END);
    ticks(3);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toInt(), int(a.ip()));
    EXPECT_EQ(refused[0][1].toInt(), int(wizard::ManagePairedInfo));
    EXPECT_EQ(a.timesReceived(behind), 0);
    EXPECT_EQ(b.timesReceived(other), 1);
    EXPECT_EQ(b.timesReceived(otherBehind), 1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_TRUE(log.has(QStringLiteral("Kyb [127.0.0.2] refused Function ID[90000009] Seq ID[%1]").arg(table)));
    // A status-1 answer still pops as before; nothing else is reported.
    const int32_t again = queueState(a);
    ticks(2);
    EXPECT_EQ(a.timesReceived(again), 1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(gaveUp.count(), 0);
}

// A step that asks a waiting device again on every tick: the repeat of the
// command still waiting last for that device is not queued; anything else
// in between is.
TEST_F(CommandLink, RepeatsOfTheLastWaitingCommandAreNotQueued) {
    a.fault = FakeDevice::Fault::Silence;
    for (int i = 0; i < 50; ++i) {
        link()->sendMessageToManageKYBHDMIPort(int(a.ip()), PortType(1));
        link()->sendMessageToManageKYBHDMIPort(int(b.ip()), PortType(5));
        ticks(1);
    }
    EXPECT_EQ(link()->queuedCommands().size(), 1);  // a's one; b answered each of its own
    EXPECT_EQ(b.received.size(), 50);
    queueState(a, FULLY_CONFIGURED);
    queueState(a, CONFIG_END);
    queueState(a, FULLY_CONFIGURED);
    QList<int32_t> states;
    for (const auto& c : link()->queuedCommands())
        if (c.functionId == wizard::UpdateConfigToolState) states << c.payload.at(0);
    EXPECT_EQ(states, (QList<int32_t>{6, 9, 6}));
}

// As measured on a real device that gained an address: the release sent to
// its old one is answered stating the new one. The answer echoes the
// command's id: taken at once, never sent again. The link itself does not
// move the device: the next command still goes where it went (the wizard
// follows it only once its announcements come from there too).
TEST_F(CommandLink, AnAnswerStatingAnotherAddressIsTakenOnce) {
    a.fault = FakeDevice::Fault::Moved;
    QSignalSpy relayed(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    QSignalSpy taken(WizardController::getInst(), &WizardController::notifyCommandTaken);
    const int32_t release = queueState(a, CONFIG_END);
    const int32_t next = queueState(a, CONFIG_START);
    ticks(5);
    EXPECT_EQ(a.timesReceived(release), 1);
    EXPECT_EQ(a.timesReceived(next), 1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(relayed.count(), 0);
    ASSERT_EQ(taken.count(), 2);
    EXPECT_EQ(taken[0][1].toInt(), int(QHostAddress(QStringLiteral("127.0.0.12")).toIPv4Address()));
    EXPECT_EQ(taken[1][0].value<SocketMessageFormatCommand>().ip, int(a.ip()));
}

// A device whose answers leave from a second address of its own (its
// service states one address, its unbound sends leave from the route's
// source) is heard: the stated address and the sequence id it echoes pick
// the command, wherever the datagram came from.
TEST_F(CommandLink, AnswersFromASecondAddressAreTaken) {
    a.fault = FakeDevice::Fault::SecondAddress;
    QSignalSpy relayed(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    LogCapture log;
    const int32_t first = queueState(a);
    const int32_t second = queueState(a, CONFIG_END);
    ticks(3);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(a.timesReceived(first), 1);
    EXPECT_EQ(a.timesReceived(second), 1);
    EXPECT_EQ(relayed.count(), 0);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("dropped")).isEmpty()) << log.lines().join("\n").toStdString();
}

// A stranger on the segment (127.0.0.99) answers blindly in a device's
// name, a refusal (status 0) and a taking (1) for each sequence id a
// counter from zero would have given by now: none is the waiting
// command's, whose id nobody outside can know. The device's own answer
// still counts.
TEST_F(CommandLink, AnswersForgedByAStrangerAreIgnored) {
    a.fault = FakeDevice::Fault::Silence;
    QSignalSpy refused(WizardController::getInst(), &WizardController::notifyKYBRefused);
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.99")), 0));
    const int32_t head = queueState(a);
    ticks(1);
    ASSERT_EQ(a.timesReceived(head), 1);
    std::vector<int32_t> guesses;
    for (int32_t guess = 0; guess <= 80; ++guess) guesses.push_back(guess);
    ASSERT_NO_FATAL_FAILURE(expectForgedAnswersIgnored(stranger, {0, 1}, guesses, refused));
    a.fault = FakeDevice::Fault::None;
    ticks(1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(refused.count(), 0);
}

// A host that saw one command's id (a device of an earlier run, a listener
// on the segment) learns nothing of the next: each command draws its own.
TEST_F(CommandLink, AnIdSeenGivesNoneOfTheNext) {
    a.fault = FakeDevice::Fault::Silence;
    QSignalSpy refused(WizardController::getInst(), &WizardController::notifyKYBRefused);
    const int32_t seen = queueState(b);
    ticks(1);
    ASSERT_EQ(b.timesReceived(seen), 1);
    const int32_t head = queueState(a);
    ticks(1);
    ASSERT_EQ(a.timesReceived(head), 1);
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.99")), 0));
    std::vector<int32_t> near;
    for (int32_t step = -40; step <= 40; ++step) near.push_back(int32_t(uint32_t(seen) + uint32_t(step)));
    ASSERT_NO_FATAL_FAILURE(expectForgedAnswersIgnored(stranger, {1, 0}, near, refused));
    a.fault = FakeDevice::Fault::None;
    ticks(1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
}

// A flood of answers from one sender: "Received P2P Message" is written at
// most once a second per kind (here a port notice and an unknown function),
// each line with the count since the last of its kind.
TEST_F(CommandLink, AFloodOfAnswersWritesABoundedLog) {
    queueState(a);  // a device the link commands: its lines name it
    ticks(1);
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    constexpr int kEach = 3000;
    for (int i = 0; i < kEach; ++i) {
        a.sendNotice(wizard::SecondPortConnected);
        a.sendNotice(0x12345);
        if (i % 20 == 0) pump();
    }
    pump();
    // A second later, one more of a kind carries the count of the unwritten.
    QThread::msleep(1100);
    a.sendNotice(wizard::SecondPortConnected);
    pump();
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    const QStringList lines = log.lines().filter(QStringLiteral("Received P2P Message from [127.0.0.2]"));
    EXPECT_GE(lines.size(), 3);
    EXPECT_LE(lines.size(), 2 * (seconds + 1)) << lines.join("\n").toStdString();
    int counted = 0;
    for (const QString& l : lines)
        if (l.contains(QStringLiteral("Function ID[90000002]"))) {
            const qsizetype at = l.indexOf(QStringLiteral("] ("));
            counted += at < 0 ? 1 : l.mid(at + 3).section(QLatin1Char(' '), 0, 0).toInt();
        }
    EXPECT_GT(counted, kEach / 2) << lines.join("\n").toStdString();  // what arrived, a loopback may drop some
    EXPECT_LE(counted, kEach + 1);
    EXPECT_FALSE(lines.filter(QStringLiteral("of its kind since the last line)")).isEmpty())
        << lines.join("\n").toStdString();
}

// What a second held back after its line is written at the link's next
// tick past that second, though nothing more arrives.
TEST_F(CommandLink, AnswersHeldBackAreCountedAtTheNextTickPastTheirSecond) {
    queueState(a);
    ticks(1);
    LogCapture log;
    for (int i = 0; i < 50; ++i) a.sendNotice(wizard::SecondPortConnected);
    pump();
    const QStringList first = log.lines().filter(QStringLiteral("Received P2P Message from [127.0.0.2]"));
    ASSERT_EQ(first.size(), 1) << first.join("\n").toStdString();
    QElapsedTimer since;
    since.start();
    ticks(1);
    if (since.elapsed() < 900) {
        EXPECT_EQ(log.lines().filter(QStringLiteral("Received P2P Message from [127.0.0.2]")).size(), 1);
    }
    QThread::msleep(1000);
    ticks(1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Received P2P Message from [127.0.0.2]")).mid(1),
              QStringList{"Received P2P Message from [127.0.0.2]: 49 more port connected notices since the last line"})
        << log.lines().join("\n").toStdString();
}

// As measured: one host floods answers and port notices stating a new
// address each time (3 000 of them), and 200 senders more state their own,
// while device a, which the link commands, sends its port notices: every
// kind writes one line a second for all those senders together, with
// their count, and a's notices are named.
TEST_F(CommandLink, AFloodStatingEverNewAddressesWritesALineAKindAndTheDeviceIsNamed) {
    queueState(a);
    ticks(1);
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    QUdpSocket host;
    ASSERT_TRUE(host.bind(QHostAddress(QStringLiteral("127.0.0.99")), 0));
    constexpr int kSenders = 200;
    std::vector<std::unique_ptr<QUdpSocket>> senders;
    for (int i = 0; i < kSenders; ++i) {
        senders.push_back(std::make_unique<QUdpSocket>());
        ASSERT_TRUE(senders.back()->bind(QHostAddress(0x7F010000u + quint32(i) + 1), 0)) << i;
    }
    const auto send = [](QUdpSocket& from, uint32_t stated, int32_t function) {
        const QByteArray answer = wizard::packAnswer({stated, function, 0, 1, 0}, nullptr);
        ASSERT_EQ(from.writeDatagram(answer, QHostAddress::LocalHost, wizard::kWizardPort), answer.size());
    };
    int sent = 0;
    for (int i = 0; i < 3000; ++i) {
        for (int32_t function : {int32_t(wizard::SecondPortConnected), int32_t(0x12345)}) {
            ASSERT_NO_FATAL_FAILURE(send(host, 0x0B000000u + uint32_t(i), function));
            ASSERT_NO_FATAL_FAILURE(send(*senders[size_t(i % kSenders)], 0x7F010000u + quint32(i % kSenders) + 1,
                                         function));
            sent += 2;
        }
        if (i % 100 == 0) a.sendNotice(wizard::SecondPortConnected);
        if (i % 20 == 0) pump();
    }
    pump();
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    const QStringList all = log.lines().filter(QStringLiteral("Received P2P Message"));
    const QStringList others = all.filter(QStringLiteral("Received P2P Message from [other senders"));
    const QStringList device = all.filter(QStringLiteral("Received P2P Message from [127.0.0.2]"));
    EXPECT_GE(others.size(), 2);  // the flood was read
    // Two kinds, a line each a second: nothing grows with the senders.
    EXPECT_LE(others.size(), 2 * (seconds + 1)) << seconds << " s:\n" << others.join("\n").toStdString();
    EXPECT_EQ(all.size(), others.size() + device.size()) << all.join("\n").toStdString();
    EXPECT_FALSE(device.filter(QStringLiteral("Function ID[90000002]")).isEmpty()) << all.join("\n").toStdString();
    EXPECT_GT(sent, 10000);
}

TEST_F(CommandLink, NoticesAndLateDuplicatesChangeNothing) {
    a.fault = FakeDevice::Fault::Hold;
    const int32_t first = queueState(a);
    const int32_t second = queueState(a, CONFIG_END);
    ticks(2);
    EXPECT_EQ(a.timesReceived(first), 2);
    a.release();  // two answers to the first command
    a.sendNotice(wizard::SecondPortConnected);
    a.sendNotice(wizard::ManageSecondaryEdid);
    pump();
    ASSERT_EQ(link()->queuedCommands().size(), 1);
    EXPECT_EQ(link()->queuedCommands().front().seqId, second);
    EXPECT_EQ(link()->retryCount(), 0);

    a.fault = FakeDevice::Fault::Duplicate;
    ticks(1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
    EXPECT_EQ(a.timesReceived(second), 1);
}

TEST_F(CommandLink, FailedSendsCountTowardsTheGiveUp) {
    LogCapture log;
    QSignalSpy relayed(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    // No route to it inside this namespace.
    link()->sendMessageToUpdateState(0x0A636363, CONFIG_START);
    ticks(3);
    EXPECT_EQ(link()->retryCount(), 3);
    EXPECT_EQ(log.lines().count(QStringLiteral("Message Not send error")), 3);
    ticks(99);
    EXPECT_EQ(relayed.count(), 1);
}

TEST_F(CommandLink, StartOverDropsWhatWasQueued) {
    a.fault = FakeDevice::Fault::Silence;
    const int32_t before = queueState(a);
    ticks(1);
    link()->pubClearP2POnStartover();
    WizardController::getInst()->resetIPCSocket();
    pump();
    const int32_t after = queueState(a);
    ticks(3);
    EXPECT_EQ(a.timesReceived(before), 1);
    EXPECT_EQ(a.timesReceived(after), 3);
}

TEST_F(CommandLink, OnlyTheLatestLinkIsRelayed) {
    QSignalSpy relayed(WizardController::getInst(), &WizardController::notifyKYBNotResponding);
    WizardController::getInst()->resetIPCSocket();
    QPointer<IPCHandler> earlier = link();
    WizardController::getInst()->resetIPCSocket();
    ASSERT_TRUE(earlier);  // deleted later
    emit earlier->KYBNotResponding(1);
    emit link()->KYBNotResponding(2);
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed[0][0].toInt(), 2);
    pump();
    EXPECT_FALSE(earlier);
}

// The window answers the give-up with a start-over, which replaces the
// link from inside the link's own tick.
TEST_F(CommandLink, StartOverFromTheGiveUpItself) {
    a.fault = FakeDevice::Fault::Silence;
    QPointer<IPCHandler> old = link();
    bool newListening = false;
    const auto c = QObject::connect(WizardController::getInst(), &WizardController::notifyKYBNotResponding, [&] {
        WizardController::getInst()->getHandler()->pubClearP2POnStartover();
        WizardController::getInst()->resetIPCSocket();
        newListening = link()->isListening();
    });
    queueState(a);
    ticks(102);
    QObject::disconnect(c);
    EXPECT_TRUE(newListening);
    EXPECT_NE(link(), old.data());
    pump();
    EXPECT_FALSE(old);
    // The new link works.
    a.fault = FakeDevice::Fault::None;
    queueState(a);
    ticks(1);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
}

TEST_F(CommandLink, CloseFlushBehindASilentHead) {
    a.fault = FakeDevice::Fault::Silence;
    const int32_t head = queueState(a);
    const int32_t next = queueState(b);
    const int32_t last = queueState(b, CONFIG_END);
    link()->clearIPCQueue();
    EXPECT_EQ(link()->tickInterval(), IPCHandler::kFlushInterval);
    ticks(1, 1000ms);
    for (const auto& [device, seq] : {std::pair{&a, head}, {&b, next}, {&b, last}}) {
        EXPECT_GE(device->timesReceived(seq), 1);
        EXPECT_LE(device->timesReceived(seq), 20);
    }
    // Answers still pop the head.
    a.fault = FakeDevice::Fault::None;
    ticks(1, 100ms);
    EXPECT_TRUE(link()->queuedCommands().isEmpty());
}

}  // namespace
