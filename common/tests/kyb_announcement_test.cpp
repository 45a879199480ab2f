/*
 * Pins the byte layout of the multicast announcements and checks that parseAnnouncement reads them
 * back. device() and bytes() make the records and the expected bytes; the build functions turn a
 * record into a datagram, which is compared piece by piece or given to the parser. Numbers take
 * four bytes, lowest byte first, and texts lie in fixed fields padded with zeros. The parser also
 * gets the receiver's own address, so that a device does not take its own record for another's.
 */
#include "common/kyb_announcement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace multicast;

ConfigKYBDetail device(uint32_t ip, QList<QString> ids = {}) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = 3;
    r.displayMode = 1;
    r.currentState = 0;
    setTextField(r.key, sizeof r.key, "0123456789abcdef0123456789abcdef");
    setHostNameField(r, QStringLiteral("player-7"));
    r.edidList = std::move(ids);
    return r;
}

// Takes ints because values such as 0xA8 do not fit a signed char and would be refused inside a
// braced list of char; the cast keeps the bit pattern.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

constexpr uint32_t kIp = 0xC0A80114;  // 192.168.1.20

TEST(Announcement, DeviceRecordGoldenBytes) {
    const QByteArray t2 = buildDeviceAnnouncement(kyb_multicast_systemdetails, device(kIp));
    // Five numbers of 4 bytes, then the key and the host name of 33 each: 20 + 33 + 33 = 86.
    ASSERT_EQ(t2.size(), 86);
    EXPECT_EQ(t2.left(20), bytes({2, 0, 0, 0, 0x14, 0x01, 0xA8, 0xC0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Length 33 takes in the literal's own ending zero, so the field's last byte is checked too.
    EXPECT_EQ(t2.mid(20, 33), QByteArray("0123456789abcdef0123456789abcdef", 33));
    EXPECT_EQ(t2.mid(53, 33), QByteArray("player-7").append(QByteArray(25, '\0')));

    const QByteArray t1 = buildDeviceAnnouncement(kyb_multicast_message, device(kIp));
    // The same record without the host name: 86 - 33 = 53. Apart from the type number the bytes
    // are equal.
    ASSERT_EQ(t1.size(), 53);
    EXPECT_EQ(t1.left(4), bytes({1, 0, 0, 0}));
    EXPECT_EQ(t1.mid(4), t2.mid(4, 49));

    const auto two = device(kIp, {QStringLiteral("DELL-1"), QString(300, QLatin1Char('x'))});
    const QByteArray t2ids = buildDeviceAnnouncement(kyb_multicast_systemdetails, two);
    const QByteArray t1ids = buildDeviceAnnouncement(kyb_multicast_message, two);
    // Each display id adds 256 bytes: 86 + 512 = 598 here and 53 + 512 = 565 below.
    ASSERT_EQ(t2ids.size(), 598);
    ASSERT_EQ(t1ids.size(), 565);
    EXPECT_EQ(t1ids.mid(53, 256), QByteArray("DELL-1").append(QByteArray(250, '\0')));
    // An id too long for its field keeps 255 bytes and the zero.
    EXPECT_EQ(t1ids.mid(309, 256), QByteArray(255, 'x').append('\0'));
}

TEST(Announcement, HostNameIsCutTo32Bytes) {
    ConfigKYBDetail r = device(kIp);
    setHostNameField(r, QString(40, QLatin1Char('h')));
    // Reads all 33 bytes of the field, not just up to the zero, so a missing terminator would
    // show.
    EXPECT_EQ(QByteArray(r.systemName, 33), QByteArray(32, 'h').append('\0'));
    EXPECT_EQ(buildDeviceAnnouncement(kyb_multicast_systemdetails, r).mid(53, 33), QByteArray(32, 'h').append('\0'));
}

TEST(Announcement, HeartbeatStatusGoldenBytes) {
    PairedInfoStruct s;
    s.ipAddress = kIp;
    s.heartbeatStatus = 1;
    setTextField(s.SelfKybKey, sizeof s.SelfKybKey, QByteArray(32, 'a'));
    setTextField(s.PairedKYBKey, sizeof s.PairedKYBKey, QByteArray(32, 'b'));
    const QByteArray t3 = buildHeartbeatAnnouncement(s);
    ASSERT_EQ(t3.size(), 78);
    // Here the status comes before the address, unlike the device records, where the address
    // follows the type directly.
    EXPECT_EQ(t3.left(12), bytes({3, 0, 0, 0, 1, 0, 0, 0, 0x14, 0x01, 0xA8, 0xC0}));
    EXPECT_EQ(t3.mid(12, 33), QByteArray(32, 'a').append('\0'));
    EXPECT_EQ(t3.mid(45, 33), QByteArray(32, 'b').append('\0'));
}

TEST(Announcement, ParsingReadsBackWhatWasBuilt) {
    // The empty second id has to come back as an entry of its own, not be dropped as padding.
    const auto sent = device(kIp, {QStringLiteral("A-1"), QString()});
    const auto t2 = parseAnnouncement(buildDeviceAnnouncement(kyb_multicast_systemdetails, sent), 0x0A000001);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->ip, kIp);
    EXPECT_EQ(t2->ports, 3);
    EXPECT_EQ(t2->displayMode, 1);
    EXPECT_STREQ(t2->key, sent.key);
    EXPECT_STREQ(t2->systemName, "player-7");
    EXPECT_EQ(t2->edidList, sent.edidList);

    const auto t1 = parseAnnouncement(buildDeviceAnnouncement(kyb_multicast_message, sent), 0x0A000001);
    ASSERT_TRUE(t1);
    // A type 1 record has no room for the host name, so parsing leaves it empty.
    EXPECT_STREQ(t1->systemName, "");
    EXPECT_EQ(t1->edidList, sent.edidList);
}

TEST(Announcement, ParsingDropsWhatIsNotAnotherDevicesRecord) {
    const QByteArray t1 = buildDeviceAnnouncement(kyb_multicast_message, device(kIp));
    const QByteArray t2 = buildDeviceAnnouncement(kyb_multicast_systemdetails, device(kIp));
    PairedInfoStruct s;
    s.ipAddress = kIp;
    struct Case {
        const char* what;
        QByteArray datagram;
        // With 0 here the address matches no sender, so a row fails on its type or length alone.
        // The last row is a whole record refused just for its address.
        uint32_t own;
    } cases[] = {
        {"under 4 bytes", bytes({1, 0, 0}), 0}, {"type 3", buildHeartbeatAnnouncement(s), 0},
        {"type 1 under 53", t1.left(52), 0},    {"type 1 of 40", t1.left(40), 0},
        {"type 2 under 86", t2.left(85), 0},    {"own address", t2, kIp},
    };
    for (const auto& c : cases) EXPECT_FALSE(parseAnnouncement(c.datagram, c.own)) << c.what;

    // A partial display-id field is not an id.
    const auto sixty = parseAnnouncement(t1 + QByteArray(7, 'z'), 0);
    // 53 + 7 = 60 bytes: the fixed part is complete, so the record is still accepted.
    ASSERT_TRUE(sixty);
    EXPECT_TRUE(sixty->edidList.isEmpty());
}

}  // namespace
