// What the wizard reads from announcements and answers, and the bytes its
// commands carry.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstring>

#include "command_payloads.h"
#include "common/kyb_announcement.h"
#include "common/multicast_receiver.h"
#include "common/record_metatypes.h"
#include "common/wizard_link_header.h"

namespace {

// Copies each value in the machine's own byte order, four bytes apiece.
QByteArray ints(std::initializer_list<int32_t> values) {
    QByteArray out;
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// Cuts or fills with zeros to exactly `size` bytes. "PANEL-A" in 256 bytes is 7 letters and 249
// zeros; a text that fills the field leaves no terminator.
QByteArray field(const QByteArray& text, int size) { return text.left(size).leftJustified(size, '\0'); }

QByteArray displayBlock(const QByteArray& id) { return field(id, 256); }

// type, address, ports, display mode, state, key (33)
QByteArray fixedPart(int32_t type, uint32_t ip, const QByteArray& key) {
    // Five integers and the key: 5 * 4 + 33 = 53 bytes before the part that depends on the type.
    return ints({type, int32_t(ip), 3, 1, 6}) + field(key, 33);
}

// 32 characters, so field(key, 33) leaves one zero byte as the terminator.
const QByteArray kKey = "0123456789abcdef0123456789abcdef";

struct Counted {
    int devices = 0;
    int reports = 0;
    QList<ConfigKYBDetail> records;
    QList<PairedInfoStruct> statuses;
};

// The wizard's receiver without sockets.
Counted feed(const QByteArray& datagram) {
    registerRecordMetaTypes();
    multicast::ReceiverOptions o;
    o.listen = false;
    o.heartbeatReports = true;
    multicast::MulticastReceiver receiver(o, {});
    Counted c;
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyKYBInfoRecived,
                     [&](const ConfigKYBDetail& r) { c.records.append(r); });
    QObject::connect(&receiver, &multicast::MulticastReceiver::signalSendHBDataReceived,
                     [&](const PairedInfoStruct& s) { c.statuses.append(s); });
    // The lambdas are called directly while this runs, so the records and statuses are complete
    // when it returns.
    receiver.parseMulticastMessage(datagram);
    c.devices = int(receiver.getCountOfMulticastMessage());
    c.reports = int(c.statuses.size());
    return c;
}

// The sizes follow from the helpers: type 1 with two blocks has 53 + 2 * 256 = 565 bytes, type 2
// has 53 + 33 = 86. That is why left(85) is one byte short. The "type 4" row swaps only the first
// integer and leaves the rest as in type 1.
TEST(AnnouncementCodec, DeviceRecordsTable) {
    const QByteArray type1 = fixedPart(1, 0x0A000002, kKey) + displayBlock("PANEL-A") + displayBlock("PANEL-B");
    const QByteArray type2 = fixedPart(2, 0x0A000003, kKey) + field("lobby-pc", 33);
    struct Row {
        const char* name;
        QByteArray datagram;
        int devices;
        QStringList ids;
        QString host;
    } rows[] = {
        {"type 1, two blocks", type1, 1, {"PANEL-A", "PANEL-B"}, ""},
        {"type 1, a partial third block", type1 + QByteArray(100, 'x'), 1, {"PANEL-A", "PANEL-B"}, ""},
        {"type 2, no blocks", type2, 1, {}, "lobby-pc"},
        {"type 2 one byte short", type2.left(85), 0, {}, ""},
        {"type 4", ints({4}) + type1.mid(4), 0, {}, ""},
        {"3 bytes", QByteArray(3, '\1'), 0, {}, ""},
        {"address 0", fixedPart(1, 0, kKey), 0, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Counted c = feed(row.datagram);
        EXPECT_EQ(c.devices, row.devices);
        // ASSERT instead of EXPECT, because the checks below index records[0] and must not run on
        // an empty list.
        ASSERT_EQ(c.records.size(), row.devices);
        EXPECT_EQ(c.reports, 0);
        if (row.devices == 0) continue;
        EXPECT_EQ(c.records[0].edidList, row.ids);
        EXPECT_EQ(QString::fromUtf8(c.records[0].systemName), row.host);
        EXPECT_EQ(QByteArray(c.records[0].key), kKey);
    }
}

// All 33 bytes are filled, so no zero ends the key in the datagram; the parser has to end it
// itself and give up the last byte.
TEST(AnnouncementCodec, KeyWithoutTerminatorIsCutAfter32Characters) {
    QByteArray d = fixedPart(1, 0x0A000002, QByteArray(33, 'k'));
    const Counted c = feed(d);
    ASSERT_EQ(c.records.size(), 1);
    EXPECT_EQ(QByteArray(c.records[0].key), QByteArray(32, 'k'));
}

TEST(AnnouncementCodec, StatusReportsOf78BytesOnly) {
    PairedInfoStruct s;
    s.ipAddress = 0x0A000004;
    s.heartbeatStatus = 1;
    std::memset(s.SelfKybKey, 'a', 32);
    std::memset(s.PairedKYBKey, 'b', 32);
    QByteArray report = multicast::buildHeartbeatAnnouncement(s);
    ASSERT_EQ(report.size(), 78);
    // Keys that run into the next field are still ended after 32 characters.
    report[44] = 'z';
    // 77 is the last of the 78 bytes and 44 lies 33 before it, one key field's width. Both are the
    // 33rd byte of a key, where the terminator stood.
    report[77] = 'z';

    EXPECT_EQ(feed(report.left(77)).reports, 0);
    const Counted c = feed(report);
    EXPECT_EQ(c.devices, 0);
    ASSERT_EQ(c.reports, 1);
    EXPECT_EQ(c.statuses[0].ipAddress, 0x0A000004u);
    EXPECT_EQ(c.statuses[0].heartbeatStatus, 1);
    EXPECT_EQ(QByteArray(c.statuses[0].SelfKybKey), QByteArray(32, 'a'));
    EXPECT_EQ(QByteArray(c.statuses[0].PairedKYBKey), QByteArray(32, 'b'));

    // The service's receiver still leaves them out.
    multicast::ReceiverOptions o;
    // heartbeatReports keeps its default here, unlike in feed; the same 78 bytes must then raise
    // no signal.
    o.listen = false;
    multicast::MulticastReceiver service(o, {});
    QSignalSpy reports(&service, &multicast::MulticastReceiver::signalSendHBDataReceived);
    service.parseMulticastMessage(report);
    EXPECT_EQ(reports.count(), 0);
}

TEST(LinkCodec, CommandAndAnswerHeaders) {
    SocketMessageFormatCommand c;
    c.functionId = wizard::UpdateConfigToolState;
    c.seqId = 41;
    c.payload = pairing::int32Payload(8);
    const QByteArray d = pairing::commandDatagram(c);
    // Function, sequence number, payload size and payload, four bytes each. The third value is 4
    // because int32Payload(8) is one integer.
    EXPECT_EQ(d, ints({int32_t(0x90000006u), 41, 4, 8}));
    const auto h = wizard::readCommandHeader(d.constData(), d.size());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->size, 4);

    const QByteArray answer = ints({0x0A000002, int32_t(0x90000006u), 41, 1, 4, 1});
    const auto r = pairing::readAnswer(answer);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ip, 0x0A000002);
    EXPECT_EQ(r->functionId, int32_t(0x90000006u));
    EXPECT_EQ(r->seqId, 41);
    EXPECT_EQ(r->status, 1);
    EXPECT_EQ(r->size, 4);
    EXPECT_FALSE(pairing::readAnswer(answer.left(19)));
    // The answer's header is five integers, 20 bytes: 19 are refused, while 20 are enough even
    // though the size field announces 4 more.
    EXPECT_TRUE(pairing::readAnswer(answer.left(20)));
}

TEST(LinkCodec, Payloads) {
    QList<PairedInfoStruct> pairs(3);
    std::memset(pairs[1].SelfKybKey, 'c', 32);
    const QByteArray table = pairing::pairTablePayload(pairs);
    // Three pairs of 76 bytes each: 3 * 76 = 228.
    ASSERT_EQ(table.size(), 228);
    // Skips the first pair and 41 bytes of the second, so the 33 bytes read are its own key and
    // the closing zero. Only pairs[1] was filled, which would show a wrong row width.
    EXPECT_EQ(table.mid(76 + 41, 33), QByteArray(32, 'c') + '\0');
    EXPECT_TRUE(pairing::pairTablePayload({}).isEmpty());

    // Sent whole, sized in encoded bytes, no terminator.
    const QString id = QStringLiteral("Écran-Δ");
    const QByteArray bytes = pairing::displayIdPayload(id);
    EXPECT_EQ(bytes, id.toUtf8());
    // Seven characters, of which "É" and "Δ" take two bytes each in UTF-8: 5 + 2 * 2 = 9.
    EXPECT_EQ(bytes.size(), 9);
}

}  // namespace
