// The wizard link end to end: commands from wizards on 127.0.0.x, answers
// back to port 9089, relays to the desktop on 127.0.0.1:9081.
#include <gtest/gtest.h>

#include "log_test_support.h"
#include "wizard_test_support.h"

namespace {

using looptest::int32Bytes;
using wiztest::answer;
using wiztest::command;
using wiztest::rawCommand;
using wiztest::Wizard;

QByteArray pairTable(int bytes) {
    QByteArray t(bytes, '\0');
    for (int i = 0; i < bytes; ++i) t[i] = char('a' + i % 16);
    return t;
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
    EXPECT_EQ(log.lines().filter("Wizard datagram of").size(), qsizetype(std::size(bad)));
    EXPECT_FALSE(first.hasPending());
}

}  // namespace
