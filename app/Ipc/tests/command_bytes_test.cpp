// Each command the desktop sends, as bytes on the wire.
#include <gtest/gtest.h>

#include <QNetworkProxyFactory>
#include <functional>

#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "ipc_test_support.h"

namespace {

using ipctest::int32Bytes;

// The order of the members matters: the service end is bound first because the socket takes its
// port at construction. The socket's own receive port is 0, so the system picks a free one and
// tests do not collide.
struct Link {
    ipctest::ServiceEnd service;
    ipc::UDPSocket socket{nullptr, 0, service.port()};
    ipc::IPCSocketSender sender;
    Link() {
        sender.setApplicationDirectory("/opt/panel");
        QObject::connect(&sender, &ipc::IPCSocketSender::notifyMessageSendToSocket, &socket,
                         &ipc::UDPSocket::sendDataToSocket);
    }
};

// Builds the expected 524-byte payload. Three head words and "/opt/panel" take 12 + 10 bytes, so
// 502 zeros follow; the directory must leave room for the padding.
QByteArray settingsBlock(std::initializer_list<int32_t> head, const QByteArray& directory) {
    QByteArray block = int32Bytes(head);
    block.append(directory);
    block.append(QByteArray(524 - block.size(), '\0'));
    return block;
}

// One call on the sender and the whole datagram it must produce: command code, payload size, then
// the payload.
struct Case {
    const char* name;
    std::function<void(ipc::IPCSocketSender&)> send;
    QByteArray expected;
};

TEST(CommandBytes, EachCommandLeavesAsOneDatagram) {
    // The lambdas capture this array by reference, so it has to outlive the loop. The two-word
    // case shows 300 replaced by 0 when the length leaves it out.
    int head[3] = {1, 1, 300};
    const Case cases[] = {
        {"version", [](auto& s) { s.GetServiceVersion(); }, int32Bytes({0x10000004, 0})},
        {"failover on", [](auto& s) { s.onPlayerFailoverSettingChnage(true); }, int32Bytes({0x30000005, 4, 1})},
        {"failover off", [](auto& s) { s.onPlayerFailoverSettingChnage(false); }, int32Bytes({0x30000005, 4, 0})},
        {"device list", [](auto& s) { s.getKybList(); }, int32Bytes({0x40000001, 0})},
        {"sender list", [](auto& s) { s.getHeartBeatSenderList(); }, int32Bytes({0x40000002, 0})},
        {"monitor list", [](auto& s) { s.getHeartBeatMonitorList(); }, int32Bytes({0x40000003, 0})},
        {"wmi", [](auto& s) { s.invokeWMICall(g_wmi_args_t{{2, 0, 0, 0}}, 201); },
         int32Bytes({0x50000001, 8, 201}) + QByteArray("\x02\x00\x00\x00", 4)},
        {"led wmi, method id first", [](auto& s) { s.invokeLedWMICall(2, 118, 102); },
         int32Bytes({0x50000005, 12, 102, 118, 2})},
        {"advanced settings", [&](auto& s) { s.onAdvancedSettingChanged(head, 3); },
         int32Bytes({0x30000002, 524}) + settingsBlock({1, 1, 300}, "/opt/panel")},
        {"advanced settings, two words", [&](auto& s) { s.onAdvancedSettingChanged(head, 2); },
         int32Bytes({0x30000002, 524}) + settingsBlock({1, 1, 0}, "/opt/panel")},
        {"watchdog off", [&](auto& s) { s.disableWDTDriver(head); },
         int32Bytes({0x30000006, 524}) + settingsBlock({1, 1, 300}, "/opt/panel")},
    };
    // All cases share one link and are read in order, so a command that sent a second datagram
    // would upset the comparison of the case after it.
    Link link;
    ASSERT_TRUE(link.socket.isListening());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.send(link.sender);
        const auto got = link.service.receive();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->toHex(' '), c.expected.toHex(' '));
        // The service end never answers here, and the timer repeats, so once started by a send it
        // stays active.
        EXPECT_TRUE(link.socket.replyTimerActive());
    }
}

TEST(CommandBytes, DirectoryThatDoesNotFitIsLeftOutWhole) {
    Link link;
    int head[3] = {0, 1, 60};
    // 511 bytes is the longest path that still leaves a zero in the 512-byte field.
    const QByteArray fits(511, 'd');
    link.sender.setApplicationDirectory(QString::fromLatin1(fits));
    link.sender.onAdvancedSettingChanged(head, 3);
    auto got = link.service.receive();
    ASSERT_TRUE(got);
    // The command header takes 8 bytes and the head 12, so the directory starts at byte 20. The
    // block's last byte, 523, must remain zero.
    EXPECT_EQ(got->mid(8 + 12, 511), fits);
    EXPECT_EQ(got->at(8 + 523), '\0');

    link.sender.setApplicationDirectory(QString::fromLatin1(QByteArray(512, 'd')));
    link.sender.onAdvancedSettingChanged(head, 3);
    got = link.service.receive();
    ASSERT_TRUE(got);
    // At 512 bytes the path has no room for its zero: the command still leaves, but with the
    // entire field blank.
    EXPECT_EQ(got->mid(8 + 12), QByteArray(512, '\0'));
}

TEST(CommandBytes, NullSettingsSendNothing) {
    ipc::IPCSocketSender sender;
    int emitted = 0;
    // No socket is needed; counting emissions shows that both null checks return before anything
    // is sent.
    QObject::connect(&sender, &ipc::IPCSocketSender::notifyMessageSendToSocket, [&] { ++emitted; });
    sender.onAdvancedSettingChanged(nullptr, 3);
    sender.disableWDTDriver(nullptr);
    EXPECT_EQ(emitted, 0);
}

// The service link asks the system for no proxy: at the first bind that
// starts a thread and the proxy library before panelapp's first paint, and
// no proxy carries loopback datagrams.
class CountingProxyFactory : public QNetworkProxyFactory {
public:
    // Counts each time Qt asks for a proxy and answers with none, so the link would still work if
    // it did ask.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override {
        ++queries;
        return {QNetworkProxy::NoProxy};
    }
    int queries = 0;
};

TEST(CommandBytes, TheLinkAsksForNoProxy) {
    ipctest::ServiceEnd service;  // bound before the count
    auto* factory = new CountingProxyFactory;
    QNetworkProxyFactory::setApplicationProxyFactory(factory);  // owns it
    {
        ipc::UDPSocket socket{nullptr, 0, service.port()};
        ipc::IPCSocketSender sender;
        QObject::connect(&sender, &ipc::IPCSocketSender::notifyMessageSendToSocket, &socket,
                         &ipc::UDPSocket::sendDataToSocket);
        EXPECT_TRUE(socket.isListening());
        sender.GetServiceVersion();
        const auto got = service.receive();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->toHex(' '), int32Bytes({0x10000004, 0}).toHex(' '));
    }
    // Read after the link has bound, sent and been destroyed, so a query at any of those stages
    // counts. It must come before the reset below, which deletes the factory.
    EXPECT_EQ(factory->queries, 0);
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
}

}  // namespace
