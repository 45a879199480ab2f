/*
 * Pins down what the rest of the program relies on in the monitor records: their two sets of
 * starting values, the limits on time-out and text length, whole-record copies, and the names they
 * are registered under. Each test builds its own records; only the registration test touches state
 * shared by the process, Qt's type registry.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <cstring>

#include "monitor_record_metatypes.h"

namespace {

using appMonitor::WDTApplicationData;

TEST(MonitorRecords, DefaultsOfAFreshRecord) {
    WDTApplicationData d;
    EXPECT_EQ(d.getTimeOutValue(), 60);
    EXPECT_TRUE(d.getMonitoringEnabled());
    EXPECT_TRUE(d.getLedMonitoringEnabled());
    EXPECT_TRUE(d.getFirstFailure());
    EXPECT_EQ(d.getState(), NOT_RUNNING);
    EXPECT_EQ(d.getPreviousState(), NOT_RUNNING);
    EXPECT_EQ(d.getFailureCount(), 0);
    EXPECT_EQ(d.getFailureMax(), 0);
    EXPECT_TRUE(d.getName().isEmpty());
    EXPECT_TRUE(d.getPath().isEmpty());

    ServerMonitorStruct s;
    EXPECT_EQ(s.state, NOT_CONFIRMED);
    EXPECT_TRUE(s.monitoringEnabled);
    EXPECT_TRUE(s.spareFlag);
    EXPECT_EQ(s.refreshInterval, 60);
    EXPECT_EQ(s.countdown, 0);
    EXPECT_EQ(s.key, 0);
}

// The struct's own defaults are set before the constructor body runs, so this fails if the body
// stops overriding one of them: the time-out would be 60 and the flags on.
TEST(MonitorRecords, NamedConstructorStartsFromZero) {
    WDTApplicationData d(QStringLiteral("player"), QStringLiteral("/opt/player"));
    EXPECT_EQ(d.getTimeOutValue(), 0);
    EXPECT_FALSE(d.getMonitoringEnabled());
    EXPECT_FALSE(d.getLedMonitoringEnabled());
    EXPECT_FALSE(d.getFirstFailure());
    EXPECT_EQ(d.getName(), QStringLiteral("player"));
    EXPECT_EQ(d.getPath(), QStringLiteral("/opt/player"));
}

TEST(MonitorRecords, TimeOutHeldBetween60And300) {
    WDTApplicationData d;
    // Both limits are tried from either side: 59 rises to 60, 301 falls to 300, and 60 and 300
    // themselves pass unchanged.
    const std::pair<int, int> cases[] = {{30, 60}, {59, 60}, {60, 60}, {120, 120}, {300, 300}, {301, 300}, {-5, 60}};
    for (auto [in, out] : cases) {
        d.setTimeOutValue(in);
        EXPECT_EQ(d.getTimeOutValue(), out) << in;
    }
}

// A name of two-byte characters, as long in UTF-8 as asked (odd lengths
// end in one ASCII letter).
QString utf8OfLength(int bytes) {
    // U+00E9 takes two bytes in UTF-8, so 511 gives 255 of them plus one x. Counting characters in
    // place of bytes would let 513 through, as it is only 257 characters.
    QString s(bytes / 2, QChar(0x00E9));
    if (bytes % 2) s += QLatin1Char('x');
    return s;
}

TEST(MonitorRecords, TextFieldsHoldUpTo512Utf8Bytes) {
    for (int len : {0, 1, 511, 512, 513, 1000}) {
        WDTApplicationData d;
        // An earlier text gives the zero check below something to find if the setter stops
        // clearing the field.
        d.setName(QStringLiteral("before"));
        const QString text = utf8OfLength(len);
        ASSERT_EQ(text.toUtf8().size(), len);
        d.setName(text);
        d.setPath(text);
        const QString expected = len <= 512 ? text : QString();
        EXPECT_EQ(d.getName(), expected) << len;
        EXPECT_EQ(d.getPath(), expected) << len;
        // Nothing of an earlier or refused text stays behind the end.
        const char* field = d.getApp()->Name;
        // A refused text counts as 0 used bytes, so for 513 and 1000 the whole field must be zero;
        // for 512 the loop has nothing to check.
        const int usedBytes = len <= 512 ? len : 0;
        for (int i = usedBytes; i < 512; ++i) ASSERT_EQ(field[i], 0) << len << " at " << i;
    }
}

TEST(MonitorRecords, CopiesCarryTheWholeRecord) {
    WDTApplicationData d(QStringLiteral("a"), QStringLiteral("/b"));
    d.setState(NOT_RESPONDING);
    d.setPreviousState(RUNNING);
    d.setFailureMax(7);
    WDTApplicationData copy(d);
    // Compares the raw blocks, so the texts, states and counters are covered without naming each
    // field.
    EXPECT_EQ(std::memcmp(copy.getApp(), d.getApp(), sizeof(Wdt_Application)), 0);

    Wdt_Application raw;
    std::strcpy(raw.Name, "raw");
    raw.FailureCount = 3;
    WDTApplicationData fromBlock;
    // Starts from the defaults, so the name and the count of 3 can only have come from the block.
    fromBlock.setApp(raw);
    EXPECT_EQ(fromBlock.getName(), QStringLiteral("raw"));
    EXPECT_EQ(fromBlock.getFailureCount(), 3);
}

TEST(MonitorRecords, RegisteredForQueuedSignals) {
    registerMonitorRecordMetaTypes();
    for (const char* name : {"APPLICATION_STATE", "Wdt_Application", "WdtApplication", "appMonitor::WDTApplicationData",
                             "QList<appMonitor::WDTApplicationData>", "SERVER_STATE", "ServerMonitorStruct",
                             "QList<ServerMonitorStruct>"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    // The alias must lead to the very same type, not to a second one that merely has a valid
    // entry.
    EXPECT_EQ(QMetaType::fromName("WdtApplication"), QMetaType::fromType<Wdt_Application>());

    ServerMonitorStruct s;
    s.serverName = QStringLiteral("10.0.0.1:80");
    // Too large for 32 bits: a key narrowed on the way would come back as 705032704.
    s.key = 5000000000LL;
    auto back = QVariant::fromValue(QList<ServerMonitorStruct>{s}).value<QList<ServerMonitorStruct>>();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].serverName, s.serverName);
    EXPECT_EQ(back[0].key, 5000000000LL);
}

}  // namespace
