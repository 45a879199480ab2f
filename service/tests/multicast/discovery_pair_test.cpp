// Two devices, each on its own failover board in its own network namespace,
// find each other over a veth link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <filesystem>
#include <sstream>

#include "board_fixture.h"
#include "emu/profiles.h"
#include "platform/process.h"

namespace {

// The key a board is expected to announce is the hex MD5 of its machine id, 32 characters, with
// surrounding whitespace trimmed before hashing. An unreadable file hashes as empty text, so two
// such boards would share a key and fail the inequality check below.
std::string keyOf(const emu::Board& board) {
    const auto id = board.readFile("/etc/machine-id");
    return QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

TEST(DiscoveryPair, EachDeviceListsTheOther) {
    char own[128] = {};
    // readlink adds no terminator; the zeroed buffer and the size less one supply it.
    ASSERT_GT(::readlink("/proc/self/ns/net", own, sizeof own - 1), 0);
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(90);
    const auto r = platform::spawnAndCapture(
        {emu::testing::nsrunPath(), DISCOVERY_PAIR_PROBE, "first", own, a.root(), b.root(), emu::testing::nsrunPath()},
        o);
    ASSERT_TRUE(r.exited) << r.errorOutput;
    EXPECT_EQ(r.exitCode, 0) << r.output << r.errorOutput;
    const std::string ka = keyOf(a), kb = keyOf(b);
    EXPECT_NE(ka, kb);
    EXPECT_EQ(r.output,
              "first own " + ka + " peer 10.200.0.2 " + kb + "\nsecond own " + kb + " peer 10.200.0.1 " + ka + "\n");
    // A failed run leaves both board directories on disk.
    if (!testing::Test::HasFailure()) {
        std::filesystem::remove_all(a.root());
        std::filesystem::remove_all(b.root());
    }
}

}  // namespace
