#include <gtest/gtest.h>

#include <QVariant>
#include <cstring>

#include "common/record_metatypes.h"

namespace {

TEST(Records, KeysAreCutToThirtyTwoBytesAndZeroFilled) {
    PairedInfoStruct p;
    std::memset(p.SelfKybKey, 0x5A, sizeof p.SelfKybKey);
    std::memset(p.PairedKYBKey, 0x5A, sizeof p.PairedKYBKey);
    setKybKey(p.SelfKybKey, QString(40, QLatin1Char('a')));
    setKybKey(p.PairedKYBKey, "0123");
    EXPECT_EQ(kybKeyText(p.SelfKybKey), QString(32, QLatin1Char('a')));
    EXPECT_EQ(p.SelfKybKey[32], 0);
    EXPECT_EQ(kybKeyText(p.PairedKYBKey), "0123");
    for (size_t i = 4; i < sizeof p.PairedKYBKey; ++i) EXPECT_EQ(p.PairedKYBKey[i], 0) << i;
    // A fresh record is all zero, padding included.
    PairedInfoStruct fresh;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&fresh);
    for (size_t i = 0; i < sizeof fresh; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(Records, RegisteredUnderTheirNamesForQueuedSignals) {
    registerRecordMetaTypes();
    for (const char* name :
         {"PairedInfoStruct", "QList<PairedInfoStruct>", "QVector<PairedInfoStruct>", "ConfigKYBDetail",
          "QList<ConfigKYBDetail>", "st_edidDetail", "QList<st_edidDetail>", "g_wmi_args_t", "wmi_output_t"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;

    ConfigKYBDetail d;
    d.ip = 0xC0A80114;
    d.edidList = {"primary", "secondary"};
    QVariant v = QVariant::fromValue(QList<ConfigKYBDetail>{d});
    auto back = v.value<QList<ConfigKYBDetail>>();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].ip, 0xC0A80114u);
    EXPECT_EQ(back[0].edidList, d.edidList);
}

}  // namespace
