// The failover page on panelapp's own settings store, reading and writing
// the files of a board tree, with a scripted peer as the service. The store
// is the process's one: this is the only test that uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <QStackedWidget>
#include <QTest>

#include "FailoverCustomWidget.h"
#include "FailoverFileTruth.h"
#include "FailoverTopRightWidget.h"
#include "StackedPageWidget.h"
#include "TeskSwitch.h"
#include "TeskToast.h"
#include "XMLReadWriteController.h"
#include "board_fixture.h"
#include "common/program_directory.h"
#include "program_folder.h"
#include "shell_test_support.h"

namespace {

class FailoverOnTheStore : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    std::string file(const char* name) const { return (common::programDirectory() + "/" + name).toStdString(); }
};

// The settings file as the service writes it, with the failover value.
std::string advanced(int failover) {
    return "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"" +
           std::to_string(failover) + "\" ApplicationPath=\"\"/>\n";
}

QStringList toastTexts(const QWidget& widget) {
    QStringList toasts;
    for (const TeskToast* toast : widget.findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty()) toasts << label->text();
    return toasts;
}

// The service alone writes the settings file: a switch is sent to it, and
// once the file holds it (read when the answer comes) the switch and the
// store show it; panelapp writes nothing.
TEST_F(FailoverOnTheStore, SwitchesAreSentToTheServiceAndShownOnceTheFileHoldsThem) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    board().writeFile(file("Advanced.settings.xml"), advanced(0));
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));

    shelltest::Link link;
    // The program's own widgets; the board pages' facade on a library that
    // supports nothing.
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    // Only the page's requests for the failover lists and the diagnostic
    // page's question for the port situation at build, in whatever order the
    // pages are built.
    QList<QPair<int, int>> atBuild = link.commands();
    std::sort(atBuild.begin(), atBuild.end());
    EXPECT_EQ(atBuild, (QList<QPair<int, int>>{{0x40000001, -1}, {0x40000002, -1}, {0x40000003, -1}, {0x50000001, 204}}));

    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);  // on: sent at once
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 1}}));
    board().writeFile(file("Advanced.settings.xml"), advanced(1));  // the service writes it, then answers
    const std::string written = *board().readFile(file("Advanced.settings.xml"));
    link.fromService(0x30000005, 1);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(data::XMLReadWriteController::Inst()->getPlayerFailOverValue(), 1);

    head->setSwitchChecked(false);
    head->setSwitchChecked(false);  // no change: nothing
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 0}}));
    EXPECT_EQ(*board().readFile(file("Advanced.settings.xml")), written) << "panelapp writes nothing";
    board().writeFile(file("Advanced.settings.xml"), advanced(0));
    link.fromService(0x30000005, 0);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_TRUE(toastTexts(stack).isEmpty()) << toastTexts(stack).join('|').toStdString();
}

// Late answer: file 0, page off; the operator switches on; the service is
// stopped before it writes. When the wait is over the page shows what the
// file holds (off) and says the switch is not in the file; the service then
// writes 1 and answers late: the page shows on. Before, a late answer was
// dropped and the page stayed off with the file 1.
TEST_F(FailoverOnTheStore, ALateAnswerShowsWhatTheFileHoldsThen) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    board().writeFile(file("Advanced.settings.xml"), advanced(0));
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    shelltest::Link link;
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    auto* page = stack.findChild<FailoverCustomWidget*>();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(page, nullptr);
    link.commands();

    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 1}}));
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getStackedWidgetIndex(), 1);  // the configuration view while it waits
    link.now += 3;
    link.fromService(loopback::SetServiceHeartBeat, 1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !head->enableSwitch()->isChecked(); }, playerfailover::kFailoverAnswerMs + 5000));
    EXPECT_EQ(page->getPlayerFailOverValue(), 0);
    EXPECT_EQ(page->getStackedWidgetIndex(), 0);
    EXPECT_EQ(toastTexts(*page).join('|').toStdString(),
              "Not saved: 5 s after the switch was sent, the settings file does not hold it; the switch shows what "
              "the file holds.");

    // The service goes on: it writes the file and answers, late.
    board().writeFile(file("Advanced.settings.xml"), advanced(1));
    link.fromService(0x30000005, 1);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 1);
    EXPECT_EQ(data::XMLReadWriteController::Inst()->getPlayerFailOverValue(), 1);
    EXPECT_EQ(page->getStackedWidgetIndex(), 1);
    // A late "off" the same way: the file says on, so on it stays.
    link.fromService(0x30000005, 0, 0);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
}

// Forged answers (any local user can send to the desktop's port): one that
// comes while a switch waits, before the service wrote the file, changes
// nothing; the service's write and answer after it are shown. One that
// comes with no switch sent, or one the file does not hold, changes
// nothing either: the page shows what the file holds.
TEST_F(FailoverOnTheStore, AForgedAnswerChangesNothingTheFileDoesNotHold) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    board().writeFile(file("Advanced.settings.xml"), advanced(0));
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    shelltest::Link link;
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    auto* page = stack.findChild<FailoverCustomWidget*>();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(page, nullptr);
    link.commands();

    link.fromService(0x30000005, 1);  // no switch sent
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 0);

    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);
    link.fromService(0x30000005, 0, 1);  // "value 0, status 1", before the service wrote
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getStackedWidgetIndex(), 1);
    link.fromService(0x30000005, 0, 0);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    board().writeFile(file("Advanced.settings.xml"), advanced(1));
    link.fromService(0x30000005, 1);  // the service's own
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 1);
    // A flood of them (another user's, every 2 ms) writes no log line per
    // datagram: the log folder's bound would hand the flood every file. (A
    // line or two of the page's own may fall in it on a slow run: the wait
    // for the switch's file ending, Qt's style sheet warnings.)
    static QStringList lines;
    lines.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines.append(m); });
    for (int i = 0; i < 100; ++i) link.fromService(0x30000005, 0, 1);
    qInstallMessageHandler(before);
    EXPECT_LE(lines.size(), 5) << lines.join('|').toStdString();
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 1);
    QTest::qWait(playerfailover::kFailoverAnswerMs + 500);  // the wait ended with the file's 1: nothing more
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_TRUE(toastTexts(*page).isEmpty()) << toastTexts(*page).join('|').toStdString();
}

// At every showing of the page it shows what the file holds: the service
// wrote it meanwhile (the wizard, a late write) without an answer.
TEST_F(FailoverOnTheStore, ThePageShowsWhatTheFileHoldsEachTimeItIsShown) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    board().writeFile(file("Advanced.settings.xml"), advanced(0));
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    shelltest::Link link;
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    ASSERT_NE(head, nullptr);
    stack.show();
    for (int failover : {1, 0, 1}) {
        SCOPED_TRACE(failover);
        stack.setCurrenPageWidget("hwinfoPage");
        board().writeFile(file("Advanced.settings.xml"), advanced(failover));
        EXPECT_NE(head->enableSwitch()->isChecked(), failover == 1);
        stack.setCurrenPageWidget("failoverPage");
        EXPECT_EQ(head->enableSwitch()->isChecked(), failover == 1);
        EXPECT_EQ(data::XMLReadWriteController::Inst()->getPlayerFailOverValue(), failover);
    }
    for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
}

// The service not heard from: nothing is sent, the switch stays as the file
// holds it, and the notice says the service was not heard, not that the
// setting could not be written.
TEST_F(FailoverOnTheStore, ASwitchNotSentSaysTheServiceIsNotRunning) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    board().writeFile(file("Advanced.settings.xml"),
                      "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"0\" "
                      "ApplicationPath=\"\"/>\n");
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    shelltest::Link link;
    link.now += servicemanager::kServiceHeardSeconds + 1;
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    ASSERT_NE(head, nullptr);
    link.commands();
    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
    EXPECT_EQ(toastTexts(stack).join('|').toStdString(),
              "Not saved: the service is not running (not heard from for 5 s), so the failover setting was not sent.");
}

}  // namespace
