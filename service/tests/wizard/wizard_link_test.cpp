// The wizard link end to end: commands from wizards on 127.0.0.x, answers
// back to port 9089, relays to the desktop on 127.0.0.1:9081.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/paired_info.h"

#include "log_test_support.h"
#include "wizard_test_support.h"

namespace {

using looptest::int32Bytes;
using wiztest::answer;
using wiztest::command;
using wiztest::rawCommand;
using wiztest::Wizard;

// `bytes` of a pair table: whole entries hold two device keys, the rest
// of an entry that does not fit is filler.
QByteArray pairTable(int bytes, char keyDigit = 'a') {
    QByteArray t(bytes, 'x');
    const int entry = int(sizeof(PairedInfoStruct));
    for (int at = 0; at + entry <= bytes; at += entry) {
        PairedInfoStruct e{};
        std::memset(e.SelfKybKey, keyDigit, kKybKeyLength);
        std::memset(e.PairedKYBKey, '0' + (at / entry) % 10, kKybKeyLength);
        std::memcpy(t.data() + at, &e, sizeof e);
    }
    return t;
}

QByteArray refusal(int32_t id, int32_t sequence) {
    return int32Bytes({int32_t(wiztest::kOwnAddress), id, sequence, 0, 4, 0});
}

class WizardLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wiztest::makeOwnAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
        ASSERT_TRUE(first.ready());
        ASSERT_TRUE(desktop.ready());
    }
    LogCapture log;
    looptest::Desktop desktop;
    Wizard first{"127.0.0.1"};
    wiztest::WizardLink w;
};

TEST_F(WizardLinkTest, StateIsAnsweredThenHandedToTheMainThread) {
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 77, int32Bytes({6}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), 77, int32Bytes({1})));
    ASSERT_TRUE(w.waitForEvents(1));
    EXPECT_EQ(w.events, std::vector<std::string>{"state 6"});
    EXPECT_TRUE(w.actionsOnMainThread);
    EXPECT_EQ(w.actionsOutsideAWritePass, 0);
    EXPECT_TRUE(log.has("State Received [6]"));
    EXPECT_TRUE(log.has("Receiving P2P Message ID[90000006] Seq ID[77] DataSize[4]"));
}

struct Case {
    const char* name;
    int32_t id;
    QByteArray payload;
    QByteArray answerPayload;
    std::optional<QByteArray> relay;  // what the desktop receives
    std::vector<std::string> events;
};

TEST_F(WizardLinkTest, CommandTable) {
    const Case cases[] = {
        {"port operation echoed and relayed", int32_t(0x90000001u), int32Bytes({3}), int32Bytes({3}),
         looptest::reply(int32_t(0x90000001u), 1, int32Bytes({3})), {"port 3"}},
        {"pair table of two", int32_t(0x90000009u), pairTable(152), int32Bytes({1}),
         looptest::reply(int32_t(0x90000009u), 1, pairTable(152)), {"pairs 2"}},
        {"pair table with a partial entry relayed whole", int32_t(0x90000009u), pairTable(160), int32Bytes({1}),
         looptest::reply(int32_t(0x90000009u), 1, pairTable(160)), {"pairs 2"}},
        {"compatibility relayed", int32_t(0x90000008u), int32Bytes({4}), int32Bytes({1}),
         looptest::reply(int32_t(0x90000008u), 1, int32Bytes({4})), {}},
        {"empty primary display id", int32_t(0x90000003u), {}, int32Bytes({1}), std::nullopt, {"primary ''"}},
        {"secondary display id", int32_t(0x90000005u), QByteArray("DEL4A1"), int32Bytes({1}), std::nullopt,
         {"secondary 'DEL4A1'"}},
    };
    int sequence = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.events.clear();
        ASSERT_TRUE(first.send(command(c.id, ++sequence, c.payload)));
        EXPECT_EQ(first.receive(), answer(c.id, sequence, c.answerPayload));
        if (c.relay) {
            EXPECT_EQ(desktop.receive(), *c.relay);
        }
        EXPECT_TRUE(w.waitForEvents(c.events.size()));
        EXPECT_EQ(w.events, c.events);
    }
    EXPECT_TRUE(w.actionsOnMainThread);
    EXPECT_EQ(w.actionsOutsideAWritePass, 0);
    EXPECT_TRUE(log.has("ManagePairedInfoReceived emit signal to hdmi port 2"));
}

TEST_F(WizardLinkTest, IgnoredCommandsGetNoAnswer) {
    // Each ignored one would arrive before the marker's answer.
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 1)));
    for (uint32_t id : {0x90000002u, 0x90000004u, 0x90000007u, 0x9000000Au})
        ASSERT_TRUE(first.send(command(int32_t(id), 2, int32Bytes({1}))));
    ASSERT_TRUE(first.send(command(int32_t(0x90000008u), 3, int32Bytes({2}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000008u), 3, int32Bytes({1})));
    EXPECT_EQ(desktop.receive(), looptest::reply(int32_t(0x90000008u), 1, int32Bytes({2})));
    EXPECT_TRUE(w.events.empty());
}

TEST_F(WizardLinkTest, NoticesGoToTheLastGoodWizard) {
    Wizard second{"127.0.0.2"}, third{"127.0.0.3"};
    ASSERT_TRUE(second.ready() && third.ready());
    // No wizard yet: dropped with a warning.
    w.link.receiver.hdmiSecondPortConnectionToConfigTool();
    for (int i = 0; i < 400 && !log.has("Config Tool IP Not Found"); ++i) QThread::msleep(5);
    EXPECT_TRUE(log.has("Config Tool IP Not Found"));

    ASSERT_TRUE(first.send(command(int32_t(0x90000008u), 1, int32Bytes({1}))));
    ASSERT_TRUE(first.receive());
    ASSERT_TRUE(second.send(command(int32_t(0x90000008u), 2, int32Bytes({1}))));
    ASSERT_TRUE(second.receive());
    ASSERT_TRUE(third.send(QByteArray(11, '\1')));  // malformed: must not redirect
    for (int i = 0; i < 400 && !log.lines().filter("dropped").size(); ++i) QThread::msleep(5);

    w.link.receiver.hdmiSecondPortConnectionToConfigTool();
    w.link.receiver.hdmiSecondPortdisconnectionToConfigTool();
    w.link.receiver.hdmiPrimaryPortConnectionToConfigTool();
    EXPECT_EQ(second.receive(), answer(int32_t(0x90000002u), 0, int32Bytes({1})));
    EXPECT_EQ(second.receive(), answer(int32_t(0x90000004u), 0, int32Bytes({1})));
    EXPECT_EQ(second.receive(), answer(int32_t(0x90000005u), 0, int32Bytes({1})));
    EXPECT_FALSE(first.hasPending());
    EXPECT_FALSE(third.hasPending());
}

TEST_F(WizardLinkTest, BadDatagramsAreDroppedAndTheRestHandled) {
    const QByteArray bad[] = {
        QByteArray(11, '\0'),
        rawCommand(int32_t(0x90000006u), 1, -1, {}),
        rawCommand(int32_t(0x90000009u), 1, 1000, pairTable(76)),
        command(int32_t(0x90000001u), 1, QByteArray(2, '\1')),
        command(int32_t(0x90000008u), 1, QByteArray(3, '\1')),
        command(int32_t(0x90000006u), 1, QByteArray(1, '\1')),
    };
    for (const auto& d : bad) ASSERT_TRUE(first.send(d));
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 9, int32Bytes({2}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), 9, int32Bytes({1})));
    ASSERT_TRUE(w.waitForEvents(1));
    EXPECT_EQ(w.events, std::vector<std::string>{"state 2"});
    // One line a second per kind of fault (four kinds above), each with
    // the count since its last line.
    EXPECT_EQ(log.lines().filter("Wizard datagram of").size(), 4);
    EXPECT_EQ(log.lines().filter("(1 since the last such line)").size(), 4);
    EXPECT_FALSE(first.hasPending());
    // A second on, the next of a kind says how many went unwritten.
    QTest::qWait(1100);
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 10, QByteArray(1, '\1'))));
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 11, int32Bytes({2}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), 11, int32Bytes({1})));
    EXPECT_EQ(log.lines().filter("Wizard datagram of").size(), 5);
    EXPECT_EQ(log.lines().filter("(3 since the last such line)").size(), 1);
}

// A table whose entries are not two device keys would be written into the
// pair file as it came, and the next start would throw the file away: it is
// refused whole, answered as a failure, neither relayed nor stored.
TEST_F(WizardLinkTest, PairTablesWithoutDeviceKeysAreRefused) {
    const auto withKeys = [](const char* self, const char* paired) {
        PairedInfoStruct e{};
        std::memcpy(e.SelfKybKey, self, std::min(std::strlen(self), sizeof e.SelfKybKey));
        std::memcpy(e.PairedKYBKey, paired, std::min(std::strlen(paired), sizeof e.PairedKYBKey));
        return QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
    };
    const char* key = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* name;
        QByteArray table;
    } refused[] = {
        {"control characters", withKeys("\x01\x02\x03" "bad\x1fkey", key)},
        {"upper-case digits", withKeys("0123456789ABCDEF0123456789ABCDEF", key)},
        {"a short key", withKeys(key, "0123456789abcdef0123456789abcde")},
        {"no terminator", withKeys(key, "0123456789abcdef0123456789abcdef0")},
        {"a good entry, then a bad one", pairTable(76) + withKeys(key, "not a key")},
    };
    int sequence = 200;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(first.send(command(int32_t(0x90000009u), ++sequence, c.table)));
        EXPECT_EQ(first.receive(), refusal(int32_t(0x90000009u), sequence));
    }
    // Within a second: one line for them all.
    EXPECT_EQ(log.lines().filter("Pair table from 127.0.0.1 refused").size(), 1);
    // The marker: a good table is relayed and handed on, and nothing came before it.
    ASSERT_TRUE(first.send(command(int32_t(0x90000009u), ++sequence, pairTable(76))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000009u), sequence, int32Bytes({1})));
    EXPECT_EQ(desktop.receive(), looptest::reply(int32_t(0x90000009u), 1, pairTable(76)));
    ASSERT_TRUE(w.waitForEvents(1));
    EXPECT_EQ(w.events, std::vector<std::string>{"pairs 1"});
}

// While the hold says so (the EDID reads after a secondary display id are
// not queued yet) commands are answered at once and their actions wait, in
// order and bounded; they run when the receiver is told to go on. A
// command whose action finds no room is neither answered nor relayed (a
// wizard sends it again until it is answered) and is taken once there is.
TEST_F(WizardLinkTest, ActionsWaitWhileHeldAndAreBounded) {
    bool held = true;
    w.link.receiver.holdWizardActionsWhile([&] { return held; });
    int sequence = 300;
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), ++sequence, int32Bytes({8}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), sequence, int32Bytes({1})));
    for (int table : {1, 2}) {
        ASSERT_TRUE(first.send(command(int32_t(0x90000009u), ++sequence, pairTable(76 * table))));
        EXPECT_EQ(first.receive(), answer(int32_t(0x90000009u), sequence, int32Bytes({1})));
        EXPECT_TRUE(desktop.receive());
    }
    for (int op = 0; op < wizard::ActionQueue::kPerSenderAndKind; ++op) {
        ASSERT_TRUE(first.send(command(int32_t(0x90000001u), ++sequence, int32Bytes({op % 3}))));
        EXPECT_EQ(first.receive(), answer(int32_t(0x90000001u), sequence, int32Bytes({op % 3})));
        EXPECT_TRUE(desktop.receive());
    }
    // Three more find no room: no answer, no relay. The compatibility
    // check behind them is answered and relayed first.
    for (int op = 0; op < 3; ++op)
        ASSERT_TRUE(first.send(command(int32_t(0x90000001u), ++sequence, int32Bytes({2}))));
    const int refusedSequence = sequence;
    ASSERT_TRUE(first.send(command(int32_t(0x90000008u), ++sequence, int32Bytes({1}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000008u), sequence, int32Bytes({1})));
    EXPECT_EQ(desktop.receive(), looptest::reply(int32_t(0x90000008u), 1, int32Bytes({1})));
    // The event loop turned (400 rounds) and nothing ran.
    EXPECT_FALSE(w.waitForEvents(1));
    EXPECT_EQ(w.link.receiver.waitingWizardActions(), 2 + wizard::ActionQueue::kPerSenderAndKind);
    // One line for the three within the second.
    EXPECT_EQ(log.lines().filter("Wizard command 90000001 from 127.0.0.1 not acted on").size(), 1);
    EXPECT_FALSE(first.hasPending());
    EXPECT_FALSE(desktop.hasPending());

    held = false;
    w.link.receiver.runWizardActions();
    EXPECT_EQ(w.events, (std::vector<std::string>{"state 8", "pairs 2", "port 0", "port 1", "port 2", "port 0"}));
    // All in one pass: the settings files they change are written once.
    EXPECT_EQ(w.actionsOutsideAWritePass, 0);

    // The wizard's resend finds room now: answered, relayed and acted on.
    ASSERT_TRUE(first.send(command(int32_t(0x90000001u), refusedSequence, int32Bytes({2}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000001u), refusedSequence, int32Bytes({2})));
    EXPECT_EQ(desktop.receive(), looptest::reply(int32_t(0x90000001u), 1, int32Bytes({2})));
    ASSERT_TRUE(w.waitForEvents(7));
    EXPECT_EQ(w.events.back(), "port 2");
}

// A flood from one host empties only its own share: another wizard's
// command is answered and acted on as before.
TEST_F(WizardLinkTest, AFloodFromOneHostDoesNotCrowdOutAnother) {
    Wizard second{"127.0.0.2"};
    ASSERT_TRUE(second.ready());
    const int flood = 3 * wizard::SenderRateLimit::kBurst;
    for (int i = 0; i < flood; ++i) ASSERT_TRUE(first.send(command(int32_t(0x90000008u), 1000 + i, int32Bytes({1}))));
    ASSERT_TRUE(second.send(command(int32_t(0x90000006u), 7, int32Bytes({6}))));
    EXPECT_EQ(second.receive(), answer(int32_t(0x90000006u), 7, int32Bytes({1})));
    ASSERT_TRUE(w.waitForEvents(1));
    EXPECT_EQ(w.events, std::vector<std::string>{"state 6"});
    int answered = 0;
    while (first.receive()) ++answered;
    EXPECT_GE(answered, wizard::SenderRateLimit::kBurst);
    EXPECT_LT(answered, flood);
    EXPECT_FALSE(log.lines().filter("Wizard commands from 127.0.0.1 dropped").isEmpty());
}

// A main thread that drains nothing (held here; a loaded one drains
// slowly) while a command from each of seventy addresses, none with
// anything waiting, fills the queue: they take the shared places only, and
// a wizard known at its pace is answered and acted on.
TEST_F(WizardLinkTest, ManyAddressesLeaveAWizardAtItsPaceRoomInTheQueue) {
    // The wizard is known: a command acted on, longer ago than it takes
    // the rate limit to know its pace.
    int sequence = 700;
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), ++sequence, int32Bytes({5}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), sequence, int32Bytes({1})));
    ASSERT_TRUE(w.waitForEvents(1));
    QTest::qWait(int(std::chrono::duration_cast<std::chrono::milliseconds>(wizard::SenderRateLimit::kSettle).count()) +
                 100);

    bool held = true;
    w.link.receiver.holdWizardActionsWhile([&] { return held; });
    std::vector<std::unique_ptr<Wizard>> hosts;
    for (int i = 1; i <= 70; ++i) {
        hosts.push_back(std::make_unique<Wizard>(("127.0.1." + std::to_string(i)).c_str()));
        ASSERT_TRUE(hosts.back()->ready());
    }
    for (const auto& host : hosts) ASSERT_TRUE(host->send(command(int32_t(0x90000006u), ++sequence, int32Bytes({1}))));
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), ++sequence, int32Bytes({6}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), sequence, int32Bytes({1})));
    // Its action is posted just after the answer.
    const int shared = wizard::ActionQueue::kTotal - wizard::ActionQueue::kKeptForLightSenders;
    (void)QTest::qWaitFor([&] { return w.link.receiver.waitingWizardActions() > shared; }, 2000);
    EXPECT_EQ(w.link.receiver.waitingWizardActions(), shared + 1);
    EXPECT_FALSE(log.lines().filter("not acted on: too many of its kind waiting").isEmpty());

    held = false;
    w.link.receiver.runWizardActions();
    ASSERT_TRUE(w.waitForEvents(size_t(shared) + 2));
    EXPECT_EQ(w.events.back(), "state 6");
}

// The socket is read a share per pass: a burst longer than a pass (from
// three wizards, each within its own share) is answered whole, and so is a
// command after it, once all is quiet.
TEST_F(WizardLinkTest, ABurstLongerThanAPassAndALaterCommandAreAllAnswered) {
    std::vector<std::unique_ptr<Wizard>> wizards;
    for (const char* ip : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        wizards.push_back(std::make_unique<Wizard>(ip));
        ASSERT_TRUE(wizards.back()->ready());
    }
    const int each = ipc::ConfigToolSocket::kDatagramsPerPass / 2;
    ASSERT_LE(each, wizard::SenderRateLimit::kBurst);
    for (int i = 0; i < each; ++i) {
        for (const auto& wizard : wizards)
            ASSERT_TRUE(wizard->send(command(int32_t(0x90000008u), 2000 + i, int32Bytes({1}))));
    }
    for (const auto& wizard : wizards) {
        for (int i = 0; i < each; ++i) {
            const auto got = wizard->receive();
            ASSERT_TRUE(got.has_value()) << "answer " << i;
            EXPECT_EQ(got->mid(4, 8), int32Bytes({int32_t(0x90000008u), 2000 + i}));
        }
    }
    QTest::qWait(100);
    ASSERT_TRUE(first.send(command(int32_t(0x90000006u), 9, int32Bytes({6}))));
    EXPECT_EQ(first.receive(), answer(int32_t(0x90000006u), 9, int32Bytes({1})));
}

}  // namespace
