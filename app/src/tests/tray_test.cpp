// The tray's menu, tested directly: its order, the application and partner
// entries, the service version query and the licence.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <cstring>

#include "SystemTrayWidget.h"
#include "WDTApplicationManager.h"
#include "common/program_directory.h"
#include "shell_test_support.h"

namespace {

// Separators become "--", so one comparison covers both the entries and the borders between the
// menu's sections.
QStringList texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? "--" : a->text());
    return out;
}

// The address holds its first part in the highest byte: 0xC0A80105 is 192.168.1.5. Keys are short
// here, so strncpy fills the rest of its 32 bytes with zeros.
HeartBeatMonitor partner(const char* key, uint32_t ip, int status) {
    HeartBeatMonitor m;
    std::strncpy(m.pairedKey, key, 32);
    m.ipAddress = ip;
    m.status = status;
    return m;
}

// Icons are compared as pixels with the picture they should come from, as an icon does not tell
// which file it was made of.
QImage iconImage(QAction* a) { return a->icon().pixmap(QSize(10, 10)).toImage(); }
QImage dot(const QString& path) { return QPixmap(path).toImage(); }

TEST(Tray, MenuAsBuilt) {
    SystemTrayWidget tray;
    // The two leading separators close the application and the partner sections, both still empty;
    // later entries go above the first and between the two.
    EXPECT_EQ(texts(tray.menu()), (QStringList{"--", "--", "TESK Korv Suite", "View Logs", "About", "Exit"}));
    // Separators count as actions, so "About" is at index 4.
    QMenu* about = tray.menu()->actions().at(4)->menu();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(texts(about), (QStringList{"TESK Korv Suite", "Application Version: 5.0.0.4", "Service Version:"}));
    EXPECT_EQ(tray.icon()->toolTip(), "TESK Korv Suite");
    EXPECT_EQ(tray.icon()->contextMenu(), tray.menu());

    QSignalSpy show(&tray, &SystemTrayWidget::notifyShowMaximized), exit(&tray, &SystemTrayWidget::notifyExitApplication),
        logs(&tray, &SystemTrayWidget::notifyViewLog);
    tray.showAction()->trigger();
    tray.exitAction()->trigger();
    tray.viewLogsAction()->trigger();
    EXPECT_EQ(show.size() + exit.size() + logs.size(), 3);
}

TEST(Tray, ApplicationEntriesFollowTheList) {
    SystemTrayWidget tray;
    using App = SystemTrayWidget::Application;
    // Entries are keyed by name, and the later one wins: the icon is that of state 1, not of state
    // 0.
    tray.updateApplications({App{"player", true, 0}, App{"player", true, 1}});  // same name twice
    ASSERT_EQ(tray.applications().size(), 1);
    EXPECT_EQ(iconImage(tray.applications().find("player")),
              dot(":/resources/statusindicator/appmonitor/running.png"));

    // "b" has its second field false, which overrides its state 1, and "c" has a state without a
    // picture of its own; both show the not_monitor picture.
    tray.updateApplications({App{"a", true, 2}, App{"b", false, 1}, App{"c", true, 7}});
    EXPECT_EQ(texts(tray.menu()).mid(0, 4), (QStringList{"a", "b", "c", "--"}));
    EXPECT_EQ(iconImage(tray.applications().find("b")), dot(":/resources/statusindicator/appmonitor/not_monitor.png"));
    EXPECT_EQ(iconImage(tray.applications().find("c")), dot(":/resources/statusindicator/appmonitor/not_monitor.png"));
    // Kept to prove that the update reuses the action rather than building a new one under the
    // same name.
    QAction* kept = tray.applications().find("b");
    tray.updateApplications({App{"b", true, 0}});  // three to one: it keeps its place
    EXPECT_EQ(texts(tray.menu()).mid(0, 2), (QStringList{"b", "--"}));
    EXPECT_EQ(tray.applications().find("b"), kept);
    EXPECT_EQ(iconImage(kept), dot(":/resources/statusindicator/appmonitor/not_running.png"));
}

TEST(Tray, FollowsTheApplicationManagersList) {
    SystemTrayWidget tray;
    appMonitor::WDTApplicationData player("player", "/opt/player");
    player.setMonitoringEnabled(true);
    player.setState(APPLICATION_STATE(2));
    // The tray listens to the shared manager, so it must exist before this signal is emitted.
    // State 2 shows as not_response.
    emit appMonitor::WDTApplicationManager::Inst()->notifySetAppMonitorListData({player});
    ASSERT_NE(tray.applications().find("player"), nullptr);
    EXPECT_EQ(iconImage(tray.applications().find("player")),
              dot(":/resources/statusindicator/appmonitor/not_response.png"));
}

TEST(Tray, PartnerKeepsItsEntryAcrossAddressChanges) {
    SystemTrayWidget tray;
    tray.updateHeartBeatMonitorInfo({partner("K1", 0xC0A80105, 0), partner("K2", 0x0A000002, 2)});
    EXPECT_EQ(texts(tray.menu()).mid(0, 4), (QStringList{"--", "KYB : 192.168.1.5", "KYB : 10.0.0.2", "--"}));
    QAction* first = tray.partners().find("K1");
    // Status 1 has its own picture, while 9, an unlisted value, falls back to no_connected.
    tray.updateHeartBeatMonitorInfo({partner("K1", 0xC0A80106, 1), partner("K2", 0x0A000002, 9)});
    EXPECT_EQ(tray.partners().find("K1"), first);
    EXPECT_EQ(first->text(), "KYB : 192.168.1.6");
    EXPECT_EQ(iconImage(first), dot(":/resources/statusindicator/failover/failover.png"));
    EXPECT_EQ(iconImage(tray.partners().find("K2")), dot(":/resources/statusindicator/failover/no_connected.png"));
    // An empty list removes every partner and leaves just the two separators.
    tray.updateHeartBeatMonitorInfo({});  // failover off
    EXPECT_EQ(tray.partners().size(), 0);
    EXPECT_EQ(texts(tray.menu()).mid(0, 2), (QStringList{"--", "--"}));
}

TEST(Tray, VersionQueriesGoOnUntilAVersionArrives) {
    SystemTrayWidget tray;
    QSignalSpy asked(&tray, &SystemTrayWidget::notifyGetServiceVersionInfo);
    EXPECT_TRUE(tray.versionTimer()->isActive());
    EXPECT_EQ(tray.versionTimer()->interval(), 1000);
    // Called directly instead of waiting for the timer. No event loop runs in this test, so the
    // timer adds no queries and the count is exact.
    tray.queryServiceVersionInfo();
    // An empty version counts as no answer: the timer runs on, the text stays bare and the next
    // query is still sent.
    tray.updateServiceVersionInfo("");
    tray.queryServiceVersionInfo();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(tray.versionTimer()->isActive());
    EXPECT_EQ(tray.serviceVersionAction()->text(), "Service Version:");
    tray.updateServiceVersionInfo("5.0.0.4");
    EXPECT_FALSE(tray.versionTimer()->isActive());
    // Once a version is known, even a direct call asks nothing, so the count stays at 2.
    tray.queryServiceVersionInfo();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(tray.serviceVersionAction()->text(), "Service Version: 5.0.0.4");
}

TEST(Tray, LicenceOpensTheInstalledPage) {
    shelltest::Opened opened;
    // Takes over "file" addresses for the whole process, so the page is recorded instead of opened
    // in a browser. It must be unset before the local handler object is destroyed.
    QDesktopServices::setUrlHandler("file", &opened, "open");
    SystemTrayWidget tray;
    tray.licenceAction()->trigger();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(opened.urls.size(), 1);
    // The ".." is compared as text, so the path must be joined in just this way and not tidied up.
    EXPECT_EQ(opened.urls[0].toLocalFile(), common::programDirectory() + "/../License/Linux_License.html");
}

}  // namespace
