/*
 * Feeds heartbeat reports to the tray widget and checks the menu, the bell and the stored entries
 * that follow. A report with status 0 raises an alert naming the reporter's address, and status 1
 * takes it away again. Entries are matched by the two keys of a pair, so either side's report
 * lands in the same entry. The last test drives the list directly to check its size limit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <cstring>

#include "SystemTrayWidget.h"

namespace {

PairedInfoStruct report(uint32_t ip, int status, const char* self, const char* paired) {
    PairedInfoStruct r;
    r.ipAddress = ip;
    r.heartbeatStatus = status;
    // A longer key is cut to one character less than the array.
    std::strncpy(r.SelfKybKey, self, sizeof r.SelfKybKey - 1);
    std::strncpy(r.PairedKYBKey, paired, sizeof r.PairedKYBKey - 1);
    return r;
}

// The first octet sits in the highest byte, so adding to the number counts up the last octet.
constexpr uint32_t kA = 0x0a000001;  // 10.0.0.1
constexpr uint32_t kB = 0x0a000002;

struct TrayTest : ::testing::Test {
    view::SystemTrayWidget tray;
    QStringList menu() const {
        QStringList texts;
        // Separators are written as "--" so that a comparison also checks where they stand.
        for (QAction* a : tray.menu()->actions()) texts << (a->isSeparator() ? QStringLiteral("--") : a->text());
        return texts;
    }
    // With no alerts the two separators end up next to each other.
    QStringList withAlerts(const QStringList& alerts) const {
        return QStringList{QStringLiteral("--")} + alerts +
               QStringList{QStringLiteral("--"), QStringLiteral("TESK KYB Configuration Tool"), QStringLiteral("Exit")};
    }
};

TEST_F(TrayTest, ADownPartnerShowsOneAlertAndTheBellUntilItIsUpAgain) {
    EXPECT_EQ(menu(), withAlerts({}));
    // The key has spaces around it, yet the later report for "A" must find this same entry, so
    // keys are compared trimmed.
    tray.updateHeartBeatMonitorInfo(report(kA, 0, " A ", "B"));
    EXPECT_EQ(menu(), withAlerts({QStringLiteral("10.0.0.1's paired KYB is down")}));
    EXPECT_TRUE(tray.bellShown());
    tray.updateHeartBeatMonitorInfo(report(kA, 1, "A", "B"));
    EXPECT_EQ(menu(), withAlerts({}));
    EXPECT_FALSE(tray.bellShown());
    ASSERT_EQ(tray.heartBeats().entries().size(), 1);
    EXPECT_EQ(tray.heartBeats().entries()[0].status, 1);
}

TEST_F(TrayTest, MirrorReportsKeepOnlyTheLatestReporter) {
    tray.updateHeartBeatMonitorInfo(report(kA, 0, "A", "B"));
    // The same pair seen from the other end: it replaces the first entry instead of adding a
    // second alert.
    tray.updateHeartBeatMonitorInfo(report(kB, 0, "B", "A"));
    ASSERT_EQ(tray.heartBeats().entries().size(), 1);
    EXPECT_EQ(tray.heartBeats().entries()[0].selfKey, QStringLiteral("B"));
    EXPECT_EQ(menu(), withAlerts({QStringLiteral("10.0.0.2's paired KYB is down")}));
}

TEST_F(TrayTest, ADeviceUnderConfigurationRaisesNoAlert) {
    KYBData a;
    a.key = QStringLiteral("A ");
    tray.slotSetKYBListUnderConfig({a});
    tray.updateHeartBeatMonitorInfo(report(kA, 0, "A", "B"));
    EXPECT_EQ(menu(), withAlerts({}));
    ASSERT_EQ(tray.heartBeats().entries().size(), 1);
    // The report said 0, but the entry is stored as up while its device is under configuration.
    EXPECT_EQ(tray.heartBeats().entries()[0].status, 1);
}

TEST_F(TrayTest, AnUnchangedStatusChangesNothingNotEvenTheAddress) {
    tray.updateHeartBeatMonitorInfo(report(kA, 0, "A", "B"));
    tray.updateHeartBeatMonitorInfo(report(kB, 0, "A", "B"));
    ASSERT_EQ(tray.heartBeats().entries().size(), 1);
    // Same keys and same status, so the report is ignored whole and the first address stays.
    EXPECT_EQ(uint32_t(tray.heartBeats().entries()[0].ip), kA);
    EXPECT_EQ(menu(), withAlerts({QStringLiteral("10.0.0.1's paired KYB is down")}));
}

TEST_F(TrayTest, SettingTheListKeepsTheIconARefreshRestoresIt) {
    tray.updateHeartBeatMonitorInfo(report(kA, 0, "A", "B"));
    tray.slotSetKYBListUnderConfig({});
    EXPECT_EQ(menu(), withAlerts({}));
    // The alert has left the menu, but the bell stays until slotRefreshSystrayList() runs.
    EXPECT_TRUE(tray.bellShown());
    tray.updateHeartBeatMonitorInfo(report(kA, 0, "A", "B"));
    tray.slotRefreshSystrayList();
    EXPECT_EQ(menu(), withAlerts({}));
    EXPECT_FALSE(tray.bellShown());
    EXPECT_TRUE(tray.heartBeats().entries().isEmpty());
}

// A Qt message handler is a plain function and cannot capture, so the test's list reaches it
// through this pointer.
QStringList* warnings = nullptr;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && warnings) *warnings << text;
}

TEST(HeartBeatListTest, NewDevicesPastTheCapAreDroppedOnceLogged) {
    QStringList seen;
    warnings = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    HeartBeatList list;
    const auto key = [](int i) { return QStringLiteral("K%1").arg(i).toLatin1(); };
    // Every entry shares the partner "P" and still counts separately, so the partner alone does
    // not identify one.
    for (int i = 0; i < HeartBeatList::kMaxEntries; ++i)
        EXPECT_TRUE(list.update(report(kA + uint32_t(i), 0, key(i).constData(), "P")));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list.update(report(kB + 100 + uint32_t(i), 0, key(1000 + i).constData(), "P")));
    // Devices already listed still report.
    EXPECT_TRUE(list.update(report(kA, 1, key(0).constData(), "P")));
    qInstallMessageHandler(previous);
    warnings = nullptr;
    EXPECT_EQ(list.entries().size(), HeartBeatList::kMaxEntries);
    EXPECT_EQ(list.entries()[0].status, 1);
    // One less than the cap, because the first device has just reported itself up.
    EXPECT_EQ(list.down().size(), HeartBeatList::kMaxEntries - 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("SystemTrayWidget:: HB list full, report of [10.0.0.102] dropped")});
    // Room again after a refresh.
    list.clear();
    EXPECT_TRUE(list.update(report(kA, 0, "new", "P")));
    EXPECT_EQ(list.entries().size(), 1);
}

}  // namespace
