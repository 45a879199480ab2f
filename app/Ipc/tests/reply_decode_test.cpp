// Replies and notices from the service, bytes in, typed signals out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <cerrno>
#include <cstring>

#include "IPCMessageReceiver.h"
#include "UDPSocket.h"
#include "ipc_test_support.h"

namespace {

using ipctest::int32Bytes;

// Runs a reply datagram through the common check and the receiver.
void deliver(ipc::IPCMessageReceiver& receiver, int32_t code, const QByteArray& payload) {
    // The datagram sits in a named local so that its bytes outlive both the check and the
    // receiver's call, whichever of them the record points into.
    const QByteArray datagram = loopback::packReply(code, 1, payload.constData(), int32_t(payload.size()));
    SocketMessageFormatResponse record;
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, and its own
    // signal counts then fail because nothing was delivered.
    ASSERT_EQ(loopback::parseReplyDatagram(datagram.constData(), datagram.size(), record),
              loopback::DatagramFault::None);
    // The tests read their results right after this call without running an event loop, so the
    // receiver has to emit before it returns.
    receiver.parseIPCMessage(record);
}

// Builds one device as the list reply carries it: address, number of texts, a 33-byte key field,
// then 256 bytes per text. Without texts that is 4 + 4 + 33 = 41 bytes, with two it is 553.
QByteArray deviceRecord(int32_t address, const QByteArray& key, const QList<QByteArray>& ids) {
    QByteArray r = int32Bytes({address, int32_t(ids.size())});
    // A 32-character key leaves exactly one NUL in its field, so it can be read as a C string. A
    // longer one would be cut to 33 bytes and lose that end.
    r += key.leftJustified(33, '\0', true);
    for (const auto& id : ids) r += id.leftJustified(256, '\0', true);
    return r;
}

TEST(ReplyDecode, VersionText) {
    ipc::IPCMessageReceiver receiver;
    QSignalSpy spy(&receiver, &ipc::IPCMessageReceiver::notifySetServiceVersionInfo);
    // The payload is the five characters with no terminator, so the text's length can come only
    // from the size word.
    deliver(receiver, 0x10000004, "2.1.7");
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toString(), "2.1.7");
}

TEST(ReplyDecode, AdvancedStatusInOrder) {
    ipc::IPCMessageReceiver receiver;
    AdvancedStatus seen;
    int calls = 0;
    // The signal hands over a pointer, so the values are copied while the call lasts and compared
    // afterwards.
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyAdvancedSettingChangeStatus,
                     [&](AdvancedSettingsStatus* s) { seen = *s, ++calls; });
    deliver(receiver, 0x30000002, int32Bytes({1, 300, 1, 0}));
    deliver(receiver, 0x30000002, int32Bytes({1, 300, 1}));  // short: dropped
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (AdvancedStatus{1, 300, 1, 0}));
}

TEST(ReplyDecode, DeviceLists) {
    const QByteArray key = "0123456789abcdef0123456789abcdef";
    const QByteArray longId(256, 'E');  // fills its field: no terminator
    const QByteArray one = deviceRecord(0x0a000002, key, {});
    const QByteArray two = deviceRecord(0x0a000003, key, {"DELL-1", longId});
    // The cases fix two rules: a count of zero or less gives an empty list, and a device that does
    // not fit ends the list but keeps those before it. With the last byte cut off, the second
    // device claims 512 bytes of text and only 511 remain, so one device is left. The negative
    // text count comes in a payload of 45 bytes, long enough for a device without texts, so only
    // the -1 can reject it.
    struct Case {
        const char* name;
        QByteArray payload;
        int devices;
    } cases[] = {
        {"none", int32Bytes({0}), 0},
        {"negative count", int32Bytes({-3}), 0},
        {"one without ids (45 bytes)", int32Bytes({1}) + one, 1},
        {"two", int32Bytes({2}) + one + two, 2},
        {"count claims more than is there", int32Bytes({3}) + one + two, 2},
        {"text count past the end", int32Bytes({2}) + one + two.left(two.size() - 1), 1},
        {"negative text count", int32Bytes({1, 5, -1}) + key + '\0', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ipc::IPCMessageReceiver receiver;
        QList<KYBDetail> list;
        int calls = 0;
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyKybListChanged,
                         [&](QList<KYBDetail> l) { list = l, ++calls; });
        deliver(receiver, 0x40000001, c.payload);
        // Even an empty or malformed list is announced, exactly once, so a listener replaces its
        // old list instead of keeping it.
        ASSERT_EQ(calls, 1);
        ASSERT_EQ(list.size(), c.devices);
        // Every case that yields a device starts with the same record, so these checks serve them
        // all.
        if (c.devices >= 1) {
            EXPECT_EQ(list[0].address, 0x0a000002);
            EXPECT_STREQ(list[0].key, key.constData());
            EXPECT_TRUE(list[0].texts.isEmpty());
        }
        if (c.devices == 2) {
            ASSERT_EQ(list[1].texts.size(), 2);
            // A text keeps its whole field: "DELL-1" comes back followed by 250 NULs, hence the
            // prefix check below in place of an equality.
            EXPECT_EQ(list[1].texts[0].size(), 256);
            EXPECT_TRUE(list[1].texts[0].startsWith("DELL-1"));
            // This text has no NUL to stop at, so it comes out right only when read by length.
            EXPECT_EQ(list[1].texts[1], QString::fromLatin1(longId));
        }
    }
}

TEST(ReplyDecode, WmiResultBlock) {
    ipc::IPCMessageReceiver receiver;
    QSignalSpy spy(&receiver, &ipc::IPCMessageReceiver::notifyWMICallOutPut);
    // The payload is a 4-byte status and 256 bytes of output. The signal gives them the other way
    // round, output first.
    QByteArray block = int32Bytes({0x202});
    QByteArray out(256, '\0');
    // A zero at the front and a value in the last byte show that all 256 bytes are copied, not
    // just a string up to its first NUL.
    out[0] = 0;
    out[1] = char(0x41);
    out[255] = char(0x7e);
    block += out;
    deliver(receiver, 0x50000001, block);  // 260 bytes
    deliver(receiver, 0x50000005, block);
    deliver(receiver, 0x50000001, block + 'x');  // too long: all zero
    // Both codes end in the same signal, and the block of 261 bytes is still answered, with zeros,
    // where a short advanced status is dropped without a signal.
    ASSERT_EQ(spy.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const auto got = spy[i][0].value<wmi_output_t>();
        EXPECT_EQ(spy[i][1].toInt(), 0x202);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.out), 256), out);
    }
    const auto zero = spy[2][0].value<wmi_output_t>();
    EXPECT_EQ(spy[2][1].toInt(), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(zero.out), 256), QByteArray(256, '\0'));
}

TEST(ReplyDecode, AliveAndStateNotices) {
    ipc::IPCMessageReceiver receiver;
    // All handlers write to one list, so the final comparison checks the order across different
    // signals and catches any extra one.
    QStringList events;
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyServiceHeartBeatReceived,
                     [&](bool first) { events << QString("alive %1").arg(first); });
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyUpdateConfigToolState,
                     [&](int s) { events << QString("tool %1").arg(s); });
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyUpdateKYBState,
                     [&](int s) { events << QString("kyb %1").arg(s); });
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyIncorrectConnection, [&] { events << "incorrect"; });
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::showMessageForHDMIPort,
                     [&](int v) { events << QString("hdmi %1").arg(v); });
    // The value 0 marks a first heartbeat and gives "alive 1". The value 1 and an empty payload
    // both count as later ones and give "alive 0".
    deliver(receiver, 0x50000002, int32Bytes({0}));
    deliver(receiver, 0x50000002, int32Bytes({1}));
    deliver(receiver, 0x50000002, {});
    deliver(receiver, 0x50000003, int32Bytes({1}));  // network down: nothing
    deliver(receiver, 0x50000004, {});
    deliver(receiver, int32_t(0x90000001u), int32Bytes({2}));
    deliver(receiver, int32_t(0x90000001u), {});  // no value: dropped
    // One code feeds two signals depending on its value: 9 reaches only the tool state, 3 only the
    // kyb state, and 6 both, kyb first.
    deliver(receiver, int32_t(0x90000006u), int32Bytes({9}));
    deliver(receiver, int32_t(0x90000006u), int32Bytes({6}));
    deliver(receiver, int32_t(0x90000006u), int32Bytes({3}));
    deliver(receiver, int32_t(0x60000001), int32Bytes({3}));  // not for the desktop
    EXPECT_EQ(events, (QStringList{"alive 1", "alive 0", "alive 0", "incorrect", "hdmi 2", "tool 9", "kyb 6",
                                   "tool 6", "kyb 3"}));
}

TEST(ReplyDecode, AddressAndPairLists) {
    ipc::IPCMessageReceiver receiver;
    QSignalSpy senders(&receiver, &ipc::IPCMessageReceiver::notifyHeartBeatSenderList);
    QSignalSpy monitors(&receiver, &ipc::IPCMessageReceiver::notifyHeartBeatMonitorList);
    QSignalSpy pairs(&receiver, &ipc::IPCMessageReceiver::signalSetPairedInfo);
    // Eleven bytes hold two whole addresses. The three left over are ignored and do not spoil the
    // list.
    deliver(receiver, 0x40000002, int32Bytes({0x0a000001, 0x0a000002}) + "xyz");
    PairedInfoStruct record;
    record.ipAddress = 0xc0a80114;
    std::strcpy(record.PairedKYBKey, "feedfacefeedfacefeedfacefeedface");
    QByteArray table(reinterpret_cast<const char*>(&record), 76);
    // 160 / 76 gives two whole records with 8 bytes over, which must not become a third.
    table = table + table + QByteArray(8, '\0');  // 160 bytes: two records
    deliver(receiver, 0x40000003, table);
    deliver(receiver, int32_t(0x90000009u), table);
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders[0][0].value<QList<int>>(), (QList<int>{0x0a000001, 0x0a000002}));
    // The same table under two codes has to reach two separate signals. Looking at the second
    // record also proves the step of 76 bytes, since a wrong step would shift its address and key.
    for (QSignalSpy* spy : {&monitors, &pairs}) {
        ASSERT_EQ(spy->size(), 1);
        const auto list = (*spy)[0][0].value<QList<PairedInfoStruct>>();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[1].ipAddress, 0xc0a80114u);
        EXPECT_STREQ(list[1].PairedKYBKey, record.PairedKYBKey);
    }
}

// Through the socket: well-formed replies pass in order, malformed ones are
// dropped and leave the socket working.
TEST(ReplySocket, MalformedDatagramsAreDroppedAndTheRestPass) {
    ipctest::ServiceEnd service;
    // Port 0 lets the system pick a free port, which the test then asks for with receivePort().
    ipc::UDPSocket socket(nullptr, 0, service.port());
    ASSERT_TRUE(socket.isListening());
    QList<QByteArray> seen;
    QObject::connect(&socket, &ipc::UDPSocket::notifyMessageReceived, [&](SocketMessageFormatResponse r) {
        // The bytes are copied inside the handler, so nothing here depends on how long the payload
        // pointer stays valid.
        seen << int32Bytes({r.command, r.size}) + QByteArray(r.payload, r.size);
        EXPECT_EQ(r.payload == nullptr, r.size == 0);
    });
    // The three malformed datagrams go first, so one that wrongly passed would already be in the
    // list when the good ones have arrived.
    const QByteArray datagrams[] = {
        int32Bytes({0x50000002, 1}),                    // 8 bytes: no size word
        ipctest::rawReply(0x10000004, -1, "abc"),        // negative size
        ipctest::rawReply(0x10000004, 5, "abc"),         // more than is there
        ipctest::rawReply(0x50000002, 0, {}),            // 12 bytes, no payload
        ipctest::rawReply(0x10000004, 3, "1.0"),
        ipctest::rawReply(0x50000004, 0, {}),
    };
    for (const auto& d : datagrams) ASSERT_TRUE(service.send(d, socket.receivePort()));
    // Waiting for at least three lets an unwanted extra fail in the comparison below, where its
    // bytes are shown, and not as a timeout.
    ASSERT_TRUE(ipctest::waitFor([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seen, (QList<QByteArray>{int32Bytes({0x50000002, 0}), int32Bytes({0x10000004, 3}) + "1.0",
                                       int32Bytes({0x50000004, 0})}));
}

// Another local user (a stand-in of uid 65534, with address sharing asked
// for) cannot bind the port the desktop's answers and notices come to: it
// would take them. The same stand-in binds a free port, so the refusal is
// the port's.
TEST(ReplySocket, AnotherUserCannotBindItsPortBesideIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a stand-in of another user";
    ipc::UDPSocket socket(nullptr, 0, 9);
    ASSERT_TRUE(socket.isListening());
    const quint16 port = socket.receivePort();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is given up before the user, because without root the group change would be
    // refused. The child leaves only through _exit, so the test program's clean-up does not run a
    // second time in it.
    if (child == 0) {
        // Only calls that are safe after a fork of a threaded process.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(10);
        // Gives 0 when bound, the errno of a refused bind, or -1 when the socket could not be set
        // up. Descriptors stay open until the child exits.
        const auto bindShared = [](uint16_t at) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            const int on = 1;
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(at);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // On Linux two UDP sockets can share a port when both set this option, so the refusal
            // depends on the desktop's socket not allowing it.
            if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return -1;
            return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
        };
        if (bindShared(0) != 0) ::_exit(11);
        const int err = bindShared(port);
        ::_exit(err == 0 ? 0 : err == EADDRINUSE ? 1 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Only 1, the address being in use, passes. Any other bind error ends as 12, so a refusal for
    // another reason is not taken for the expected one.
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: the stand-in bound the port beside it; 10 and up: the stand-in failed";
}

}  // namespace
