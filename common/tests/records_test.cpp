/*
 * Checks that a default-constructed record leaves no stale bytes in its memory, and that record
 * types resolve by name in Qt's meta-type system and survive a QVariant round trip.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <algorithm>
#include <iterator>
#include <new>

#include "common/record_metatypes.h"

namespace {

// Every byte of a fresh entry is defined, the padding too: entries go out
// whole in datagrams and notices.
TEST(Records, AFreshPairEntryIsAllZeroBytes) {
    alignas(PairedInfoStruct) unsigned char storage[sizeof(PairedInfoStruct)];
    // A non-zero fill makes any byte the constructor skips show up as 0x5A.
    std::fill(std::begin(storage), std::end(storage), 0x5A);
    // No parentheses: value-initialization could zero the storage itself and hide a skipped byte.
    auto* fresh = new (storage) PairedInfoStruct;
    for (size_t i = 0; i < sizeof storage; ++i) EXPECT_EQ(storage[i], 0) << i;
    fresh->~PairedInfoStruct();
}

TEST(Records, RegisteredUnderTheirNamesForQueuedSignals) {
    registerRecordMetaTypes();
    for (const char* name :
         {"PairedInfoStruct", "QList<PairedInfoStruct>", "QVector<PairedInfoStruct>", "ConfigKYBDetail",
          "QList<ConfigKYBDetail>", "st_edidDetail", "QList<st_edidDetail>", "g_wmi_args_t", "wmi_output_t",
          "AdvancedStatus", "AdvancedSettingsStatus"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;

    ConfigKYBDetail d;
    d.ip = 0xC0A80114;
    d.edidList = {"primary", "secondary"};
    QVariant v = QVariant::fromValue(QList<ConfigKYBDetail>{d});
    auto back = v.value<QList<ConfigKYBDetail>>();
    // A failed conversion yields an empty list, so stop before indexing it.
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].ip, 0xC0A80114u);
    EXPECT_EQ(back[0].edidList, d.edidList);
}

}  // namespace
