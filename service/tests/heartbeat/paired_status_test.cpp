// The paired-status record as discovery receives it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "send_hb_down_notification.h"

namespace {

// The copy is bounded by the shorter of the key and kKybKeyLength, so neither a short nor a long
// key makes it run past an end.
ConfigKYBDetail own(int ports, const QByteArray& key = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa") {
    ConfigKYBDetail d;
    d.ip = 0x0a000005;
    d.ports = ports;
    std::memcpy(d.key, key.constData(), std::min<qsizetype>(key.size(), kKybKeyLength));
    return d;
}

// An empty optional shows that the callback never ran, which a record full of zeros could not.
struct Sent {
    std::optional<PairedInfoStruct> record;
};

TEST(PairedStatus, WithoutAPairMapThePartnerKeyIsAllZero) {
    Sent sent;
    SendHBDownNotification n([] { return own(1); }, [&](const PairedInfoStruct& r) { sent.record = r; });
    n.sendHBStatus(0, true);
    ASSERT_TRUE(sent.record);
    // One byte longer than the key, so the byte behind the 32 key bytes is compared as well.
    const char zeros[kKybKeyLength + 1] = {};
    EXPECT_EQ(std::memcmp(sent.record->PairedKYBKey, zeros, sizeof zeros), 0);
    EXPECT_STREQ(sent.record->SelfKybKey, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(sent.record->ipAddress, 0x0a000005u);
    EXPECT_EQ(sent.record->heartbeatStatus, 0);
}

// Ports acts as a bit mask here: 1 and 3 have the lowest bit set and keep the status 0 passed in,
// while 0 and 2 turn it into 1, but only when adjust is true.
TEST(PairedStatus, OnlyAdjustedCallsWithoutPortOneReportHeard) {
    struct Case {
        int ports;
        bool adjust;
        int expected;
    };
    for (const Case& c : {Case{0, true, 1}, Case{2, true, 1}, Case{1, true, 0}, Case{3, true, 0}, Case{0, false, 0},
                          Case{2, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "ports " << c.ports << " adjust " << c.adjust);
        Sent sent;
        SendHBDownNotification n([&] { return own(c.ports); }, [&](const PairedInfoStruct& r) { sent.record = r; });
        n.sendHBStatus(0, c.adjust);
        ASSERT_TRUE(sent.record);
        EXPECT_EQ(sent.record->heartbeatStatus, c.expected);
    }
}

// Trimming has to come before the cut. The mapped value has two leading spaces, 32 b's and 8 c's:
// trimmed and then cut it gives 32 b's, but cut first it would keep just 30 of them.
TEST(PairedStatus, KeysAreTrimmedAndCutToThirtyTwoBytes) {
    Sent sent;
    SendHBDownNotification n([] { return own(1); }, [&](const PairedInfoStruct& r) { sent.record = r; });
    n.pubSetPairedInfoMap({{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "  bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcccccccc "}});
    n.sendHBStatus(1, true);
    ASSERT_TRUE(sent.record);
    EXPECT_STREQ(sent.record->PairedKYBKey, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    EXPECT_EQ(sent.record->padding[0], 0);
    EXPECT_EQ(sent.record->heartbeatStatus, 1);
}

}  // namespace
