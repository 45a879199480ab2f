/*
 * Builds KYBEDIDInfo objects from the fixture's sources and compares their records with what the
 * emulated board and the test supplied: address, ports, display mode, edid list, host name and
 * key. The second test compares the machine ids of two boards and then removes the file to see the
 * key that results.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <filesystem>

#include "discovery_test_support.h"
#include "emu/profiles.h"

namespace discoverytest {
namespace {

TEST_F(DiscoveryTest, OwnRecordFromTheBoardAndTheWmiRecord) {
    current->edidList = {QStringLiteral("PRIMARY-1")};
    playerfailover::KYBEDIDInfo info(deps().ownRecord, nullptr);
    const ConfigKYBDetail first = info.getKyb();
    EXPECT_EQ(first.ip, 0x0A000005u);
    EXPECT_EQ(first.ports, 3);
    EXPECT_EQ(first.displayMode, 1);
    EXPECT_EQ(first.edidList, QList<QString>{QStringLiteral("PRIMARY-1")});
    EXPECT_STREQ(first.systemName, "player-own");

    // The key is the MD5 of the board's machine id, in lower-case hex.
    const auto id = board().readFile("/etc/machine-id");
    ASSERT_TRUE(id);
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray::fromStdString(*id).trimmed(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(QByteArray(first.key), expected);
    EXPECT_EQ(QByteArray(first.key).toLower(), QByteArray(first.key));

    const ConfigKYBDetail second = info.getKyb();
    // The whole arrays are compared, not just the text, so differing bytes after the terminator
    // would fail too.
    EXPECT_EQ(QByteArray(second.key, sizeof second.key), QByteArray(first.key, sizeof first.key));
    EXPECT_EQ(QByteArray(second.systemName, 33), QByteArray(first.systemName, 33));

    // The host name of the device, cut to 32 bytes.
    auto sources = deps().ownRecord;
    sources.hostName = [] { return QString(40, QLatin1Char('h')); };
    // Forty letters go in and 33 bytes are compared, which covers the 32 kept and the terminator
    // after them.
    EXPECT_EQ(QByteArray(playerfailover::KYBEDIDInfo(sources, nullptr).getKyb().systemName, 33),
              QByteArray(32, 'h').append('\0'));
}

TEST_F(DiscoveryTest, EachFailoverBoardHasItsOwnKey) {
    const auto other = emu::createTemporaryBoard("failover");
    const auto mine = board().readFile("/etc/machine-id");
    const auto theirs = other.readFile("/etc/machine-id");
    // This board was made here, so it is removed here, before an ASSERT can leave the test; its id
    // is already read.
    std::filesystem::remove_all(other.root());
    ASSERT_TRUE(mine && theirs);
    // The usual form is 32 hex digits and a newline, hence the trimming before the hash in the
    // test above.
    EXPECT_EQ(mine->size(), 33u);
    EXPECT_NE(*mine, *theirs);
    // No machine id: the digest of nothing.
    board().remove("/etc/machine-id");
    EXPECT_EQ(QByteArray(playerfailover::KYBEDIDInfo(deps().ownRecord, nullptr).getKyb().key),
              QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

}  // namespace
}  // namespace discoverytest
