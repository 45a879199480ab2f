// Datagrams the service must not trust: each is dropped with one log line,
// reaches nothing, and the command after it is answered.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "log_test_support.h"
#include "loopback_test_support.h"

namespace looptest {
namespace {

// The name also becomes the test's name, so it must be unique and hold only letters and digits.
struct Bad {
    const char* name;
    QByteArray datagram;
    const char* from = "127.0.0.1";
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }

class LoopbackMalformed : public ::testing::TestWithParam<Bad> {
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun"; }
};

int droppedLines(const LogCapture& log) {
    int n = 0;
    for (const auto& line : log.lines())
        if (line.contains(QLatin1String("dropped"))) ++n;
    return n;
}

// Both datagrams are queued before the event loop turns, the bad one first. Getting the version
// reply as the first answer thus shows that the bad one was passed over without an answer, and
// that its log line is already there to count.
TEST_P(LoopbackMalformed, DroppedLoggedAndTheNextCommandAnswered) {
    Link link;
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    LogCapture log;
    ASSERT_TRUE(desktop.send(GetParam().datagram, GetParam().from));
    ASSERT_TRUE(desktop.send(command(0x10000004)));
    const auto got = desktop.receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, reply(0x10000004, 1, "5.0.0.4"));
    EXPECT_EQ(droppedLines(log), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(link.events.empty());
}

// 12 + 512 bytes fill the 524 exactly, leaving no room for a zero. The size is right, so only the
// missing terminator can cause the drop.
QByteArray withoutTerminator() {
    QByteArray block = settingsBlock(1, 1, 60, QByteArray(512, 'd'));
    return command(0x30000002, block);
}

// Cases sit close to the limits: 4 + 3 bytes is one short of the 8-byte header, and 523 one short
// of a settings block. command() takes the size field from the payload, so in the rows using it
// the field agrees with the bytes sent.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, LoopbackMalformed,
    ::testing::Values(
        Bad{"SevenBytes", int32Bytes({0x10000004}) + QByteArray(3, '\0')},
        Bad{"NegativeSize", rawCommand(0x40000001, -1, {})},
        Bad{"SizeAboveTheBytesSent", rawCommand(0x50000001, 8, int32Bytes({203}))},
        Bad{"SizeBelowTheBytesSent", rawCommand(0x50000001, 4, int32Bytes({203, 0}))},
        Bad{"LongerThanAnyCommand", command(0x50000001, QByteArray(600, '\x01'))},
        Bad{"SettingsBlockOf523Bytes", command(0x30000002, settingsBlock(1, 1, 60, "/opt").left(523))},
        Bad{"DisableBlockOf523Bytes", command(0x30000006, settingsBlock(1, 0, 60, "/opt").left(523))},
        Bad{"DirectoryWithoutZero", withoutTerminator()},
        Bad{"FailoverSwitchOfThreeBytes", command(0x30000005, QByteArray(3, '\x01'))},
        Bad{"FromAnotherAddress", command(0x40000001), "127.0.0.2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopbackBind, ATakenPortIsLoggedAndRepliesStillGoOut) {
    ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
    const int taken = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(taken, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(loopback::kServicePort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(taken, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    {
        // Capture starts before the Link, since the failed bind is logged while the Link is being
        // built.
        LogCapture log;
        Link link;
        EXPECT_FALSE(link.socket.isListening());
        EXPECT_EQ(log.lines().filter(QStringLiteral("not bound")).size(), 1) << log.lines().join('\n').toStdString();
        Desktop desktop;
        // Called directly because no command can reach a service socket that is not bound; the
        // reply must still arrive at the desktop's port.
        link.receiver.setNetworkDownConnection();
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, reply(0x50000003, 1, int32Bytes({1})));
    }
    ::close(taken);
}

}  // namespace
}  // namespace looptest
