// Each command through the real socket, dispatcher and sender: the bytes
// the desktop sends, the bytes it gets back and what reached the rest of
// the service. Every case ends with a version request whose answer must
// come next, so a case that expects no reply shows it sent none.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "loopback_test_support.h"
#include "log_test_support.h"

namespace looptest {
namespace {

const QByteArray kVersionReply = reply(0x10000004, 1, "5.0.0.4");

ConfigKYBDetail device(uint32_t ip, char keyChar, QList<QString> ids) {
    ConfigKYBDetail d;
    d.ip = ip;
    std::memset(d.key, keyChar, kKybKeyLength);
    d.edidList = std::move(ids);
    return d;
}

// One device as the reply carries it: address, id count, 32 key bytes and a zero, then 256 bytes
// per id, padded with zeros. That makes 41 + 256 x n bytes. An id of exactly 256 bytes fills its
// slot and has no zero behind it.
QByteArray entry(uint32_t ip, char keyChar, std::initializer_list<QByteArray> ids) {
    QByteArray e = int32Bytes({int32_t(ip), int32_t(ids.size())}) + QByteArray(kKybKeyLength, keyChar);
    e.append('\0');
    for (const auto& s : ids) e.append(s + QByteArray(256 - s.size(), '\0'));
    return e;
}

// A device with n display ids "D0", "D1", ... and its entry in the reply.
ConfigKYBDetail manyIds(uint32_t ip, char keyChar, int n) {
    QList<QString> ids;
    for (int i = 0; i < n; ++i) ids.append(QStringLiteral("D%1").arg(i));
    return device(ip, keyChar, ids);
}
// Builds the same layout as entry(), whose initializer_list cannot be filled by a loop at run
// time. For 100 ids it comes to 41 + 25600 = 25641 bytes.
QByteArray manyIdsEntry(uint32_t ip, char keyChar, int n) {
    QByteArray e = int32Bytes({int32_t(ip), n}) + QByteArray(kKybKeyLength, keyChar);
    e.append('\0');
    for (int i = 0; i < n; ++i) {
        const QByteArray id = "D" + QByteArray::number(i);
        e.append(id + QByteArray(256 - id.size(), '\0'));
    }
    return e;
}

// One request and its expected effects: the replies in order, and the events the Link recorded. A
// setup, where given, prepares the Link before the request goes out.
struct Case {
    const char* name;
    QByteArray in;
    std::vector<QByteArray> out;
    std::vector<std::string> events;
    std::function<void(Link&)> setup = {};
};

// Lets gtest name a failing case instead of dumping its bytes. It is found through the namespace
// of Case, so the two have to stay together.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoopbackTable : public ::testing::TestWithParam<Case> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no socket is opened outside a
    // private namespace.
    void SetUp() override { ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun"; }
};

// Sends the case's command and the version request back to back, then reads the expected replies
// and the version answer. A surplus reply would turn up in place of the version answer, and a
// missing one would put that answer too early.
TEST_P(LoopbackTable, BytesInBytesOut) {
    const Case& c = GetParam();
    Link link;
    ASSERT_TRUE(link.socket.isListening());
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    if (c.setup) c.setup(link);
    ASSERT_TRUE(desktop.send(c.in));
    ASSERT_TRUE(desktop.send(command(0x10000004)));
    for (const auto& expected : c.out) {
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value());
        // Compared as hex text so that a mismatch shows readable bytes.
        EXPECT_EQ(got->toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
    const auto last = desktop.receive();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(*last, kVersionReply);
    // Checked after the version answer, when the case's own command has already been handled and
    // its events recorded.
    EXPECT_EQ(link.events, c.events);
}

// The two sides of the id limit: 256 bytes fill a slot exactly, 257 do not fit. The longer id is
// not shortened: its slot stays all zero, yet it still counts as one id.
const QByteArray k256(256, 'a');
const QByteArray k257(257, 'b');

// The payload cases pin down the length rules. A WMI call takes the 4-byte number alone, with zero
// arguments, or with 4 argument bytes; at 9 bytes nothing is copied and even the number arrives as
// 0. The LED call sends 102, 88, 5 and arrives as 5, 88, 102. The last argument turns case names
// into test names, so these must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoopbackTable,
    ::testing::Values(
        Case{"Version", command(0x10000004), {}, {}},  // the closing request is the case
        Case{"SettingsWithKeeper", command(0x30000002, settingsBlock(1, 1, 60, "/opt/panel")),
             {reply(0x30000002, 3, int32Bytes({1, 60, 1, 3}))},
             {"settings 1 1 60 /opt/panel"},
             [](Link& l) {
                 // Connected without a context object, the lambda runs directly within the emit,
                 // so what it writes through the reference is there when the reply is built.
                 QObject::connect(&l.receiver, &ipc::IPCMessageReceiver::notifyAdvanceSettingChange,
                                  [](int* s, const QString&, AdvancedSettingsStatus& st) {
                                      // The settings arrive as 1, 1, 60 and go back in another
                                      // order: s[1] = 1, s[2] = 60, s[0] = 1, then 3. The 3 is
                                      // also the status in the reply's header; with nobody
                                      // connected both stay 0.
                                      st = {s[1], s[2], s[0], 3};
                                  });
             }},
        Case{"SettingsWithoutKeeperAnsweredZero", command(0x30000002, settingsBlock(1, 0, 30, "/x")),
             {reply(0x30000002, 0, int32Bytes({0, 0, 0, 0}))},
             {"settings 1 0 30 /x"}},
        Case{"DisableGetsNoReply", command(0x30000006, settingsBlock(0, 0, 90, "/opt/panel")),
             {},
             {"disable 0 0 90 /opt/panel"}},
        // Answered with the value the file holds; nothing here stores the
        // switch (no failover controller), so status 0.
        Case{"FailoverSwitchIsAnsweredWithTheStoredValue", command(0x30000005, int32Bytes({1})),
             {reply(0x30000005, 0, int32Bytes({0}))},
             {"failover 1"}},
        Case{"EmptyDeviceList", command(0x40000001), {reply(0x40000001, 1, int32Bytes({0}))}, {}},
        Case{"DeviceWithoutIds", command(0x40000001),
             {reply(0x40000001, 1, int32Bytes({1}) + entry(0xC0A8010A, 'f', {}))},
             {},
             [](Link& l) { l.devices.list = {device(0xC0A8010A, 'f', {})}; }},
        Case{"IdsOf256And257Bytes", command(0x40000001),
             {reply(0x40000001, 1,
                    int32Bytes({2}) + entry(0x0A000001, '1', {"P1", k256}) + entry(0x0A000002, '2', {QByteArray()}))},
             {},
             [](Link& l) {
                 // The first device shows a short and a full-length id side by side, the second
                 // the id that is too long.
                 l.devices.list = {device(0x0A000001, '1', {"P1", QString::fromLatin1(k256)}),
                                   device(0x0A000002, '2', {QString::fromLatin1(k257)})};
             }},
        // 557 + 2 x 25641 bytes fit a datagram, a third peer of 100 ids would
        // not: the list stops there (this device first), even before a
        // small one.
        Case{"DeviceListStopsAtOneDatagram", command(0x40000001),
             {reply(0x40000001, 1,
                    int32Bytes({3}) + manyIdsEntry(0x0A000001, 'o', 2) + manyIdsEntry(0x0A000002, 'p', 100) +
                        manyIdsEntry(0x0A000003, 'q', 100))},
             {},
             [](Link& l) {
                 // The first three devices take 557 + 25641 + 25641 = 51839 bytes. The fourth
                 // would bring that to 77480, above the 65507 bytes a UDP datagram can carry over
                 // IPv4. The fifth needs just 41 + 256 = 297 and would fit, but is left out
                 // because the list has already stopped.
                 l.devices.list = {manyIds(0x0A000001, 'o', 2), manyIds(0x0A000002, 'p', 100),
                                   manyIds(0x0A000003, 'q', 100), manyIds(0x0A000004, 'r', 100),
                                   manyIds(0x0A000005, 's', 1)};
             }},
        Case{"EmptySenderList", command(0x40000002), {reply(0x40000002, 1)}, {"sender list"}},
        Case{"SenderList", command(0x40000002), {reply(0x40000002, 1, int32Bytes({0x0A000001, 0x0A000002}))},
             {"sender list"},
             [](Link& l) { l.heartbeatSenders = {0x0A000001, 0x0A000002}; }},
        Case{"MonitorListRequestGetsNoReply", command(0x40000003), {}, {}},
        Case{"WmiCall", command(0x50000001, int32Bytes({203}) + QByteArray("\x01\x02\x03\x04", 4)), {},
             {"wmi 203 1 2 3 4"}},
        Case{"WmiCallOf4BytesHasZeroArguments", command(0x50000001, int32Bytes({205})), {}, {"wmi 205 0 0 0 0"}},
        Case{"WmiCallOf9BytesIsNotCopied", command(0x50000001, int32Bytes({205, 7}) + "x"), {}, {"wmi 0 0 0 0 0"}},
        Case{"LedCallArgumentsReversed", command(0x50000005, int32Bytes({102, 88, 5})), {}, {"led 5 88 102"}},
        Case{"UnknownCodeIgnored", command(0x50000002, int32Bytes({1})), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Notices and results the service raises itself.
struct Notice {
    const char* name;
    // Called with the desktop already set up to receive; it acts on the Link directly, as no
    // command starts these messages.
    std::function<void(Link&)> raise;
    std::vector<QByteArray> out;
};

void PrintTo(const Notice& n, std::ostream* os) { *os << n.name; }

class LoopbackNotices : public ::testing::TestWithParam<Notice> {
protected:
    void SetUp() override { ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun"; }
};

// Replies are compared in the order listed, so a notice that raises several also fixes their
// sequence.
TEST_P(LoopbackNotices, Sent) {
    Link link;
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    GetParam().raise(link);
    for (const auto& expected : GetParam().out) {
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}

// Sets the address, the status and the partner key; the other fields stay as the struct's own
// defaults leave them and are part of the compared bytes too.
PairedInfoStruct pair(uint32_t ip, int status) {
    PairedInfoStruct p;
    p.ipAddress = ip;
    p.heartbeatStatus = status;
    std::memset(p.PairedKYBKey, 'c', kKybKeyLength);
    return p;
}

// The struct's memory is the wire form, so its field order, padding and size are part of the
// protocol. Records follow one another with nothing between them: two pairs give 2 x sizeof p
// bytes.
QByteArray bytesOf(const PairedInfoStruct& p) { return QByteArray(reinterpret_cast<const char*>(&p), sizeof p); }

// Each byte holds its own index, so a shifted, reordered or shortened copy shows up.
wmi_output_t output() {
    wmi_output_t o{};
    for (int i = 0; i < 256; ++i) o.out[i] = static_cast<unsigned char>(i);
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LoopbackNotices,
    ::testing::Values(
        // From another thread, as the alive notice comes: 0 first, then 1.
        Notice{"AliveNoticeZeroFirst",
               [](Link& l) {
                   // The join ends all three calls before the desktop reads, and before the Link
                   // they refer to can go away. Each case has a new Link, so the first call is
                   // really the first for its receiver.
                   std::thread([&] {
                       l.receiver.setServiceHeartBeat();
                       l.receiver.setServiceHeartBeat();
                       l.receiver.setServiceHeartBeat();
                   }).join();
               },
               {reply(0x50000002, 1, int32Bytes({0})), reply(0x50000002, 1, int32Bytes({1})),
                reply(0x50000002, 1, int32Bytes({1}))}},
        Notice{"WmiResult", [](Link& l) { std::thread([&] { l.receiver.setWMICallOutput(output(), 203); }).join(); },
               {reply(0x50000001, 1,
                      int32Bytes({203}) + QByteArray(reinterpret_cast<const char*>(output().out), 256))}},
        Notice{"NetworkDown", [](Link& l) { l.receiver.setNetworkDownConnection(); },
               {reply(0x50000003, 1, int32Bytes({1}))}},
        Notice{"IncorrectConnection", [](Link& l) { l.receiver.setIncorrectkybConnection(); },
               {reply(0x50000004, 1, int32Bytes({1}))}},
        Notice{"PortOperation", [](Link& l) { l.receiver.hdmiPortManagerOperation(3); },
               {reply(int32_t(0x90000001u), 1, int32Bytes({3}))}},
        Notice{"PrimaryDisplay",
               [](Link& l) {
                   l.receiver.FetchPrimaryDisplayDeviceID();
                   l.receiver.setPrimaryDisplay();
               },
               {reply(0x60000001, 1, int32Bytes({1})), reply(0x60000002, 1, int32Bytes({1}))}},
        Notice{"MonitorList", [](Link& l) { l.receiver.heartBeatMonitorList({pair(0x0A000001, 1), pair(2, 0)}); },
               {reply(0x40000003, 1, bytesOf(pair(0x0A000001, 1)) + bytesOf(pair(2, 0)))}},
        Notice{"EmptyMonitorList", [](Link& l) { l.receiver.heartBeatMonitorList({}); }, {reply(0x40000003, 1)}},
        Notice{"DeviceListPushed",
               [](Link& l) {
                   // The list is filled before the change is announced, because the pushed message
                   // is made from it. It has the same form as the answer to a device list request:
                   // a count of 1 and a 41-byte entry without ids.
                   l.devices.list = {device(7, 'e', {})};
                   l.receiver.setKYBListChanged();
               },
               {reply(0x40000001, 1, int32Bytes({1}) + entry(7, 'e', {}))}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the sender itself instead of going through the receiver, and checks both the datagram and
// the log line.
TEST(LoopbackSender, ConfigStateNoticeIsLogged) {
    ASSERT_TRUE(inPrivateNetworkNamespace());
    Link link;
    Desktop desktop;
    // Has to exist before the call, as it catches just what is logged while it is installed.
    LogCapture log;
    link.sender.ConfigToolStatusUpdate(5);
    const auto got = desktop.receive();
    ASSERT_TRUE(got.has_value());
    // The code has its top bit set and does not fit a positive int32_t, hence the explicit cast.
    EXPECT_EQ(*got, reply(int32_t(0x90000006u), 1, int32Bytes({5})));
    EXPECT_TRUE(log.has("Sending config state 5"));
}

}  // namespace
}  // namespace looptest
