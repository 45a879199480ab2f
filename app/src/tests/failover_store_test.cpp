// The failover page on panelapp's own settings store, reading and writing
// the files of a board tree, with a scripted peer as the service. The store
// is the process's one: this is the only test that uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <QStackedWidget>
#include <QTest>

#include "FailoverCustomWidget.h"
#include "FailoverSwitchCommit.h"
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

// The service alone writes the settings file: a commit is sent to it, the
// file is left as it is here, and the service's answer (what the file holds)
// is what the switch and the store show.
TEST_F(FailoverOnTheStore, CommitsAreSentToTheServiceWhichWritesTheFile) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    board().writeFile(file("Advanced.settings.xml"),
                      "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"0\" "
                      "ApplicationPath=\"\"/>\n");
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    const std::string before = *board().readFile(file("Advanced.settings.xml"));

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
    link.fromService(0x30000005, 1);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(data::XMLReadWriteController::Inst()->getPlayerFailOverValue(), 1);

    head->setSwitchChecked(false);
    head->setSwitchChecked(false);  // no change: nothing
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 0}}));
    link.fromService(0x30000005, 0);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_EQ(*board().readFile(file("Advanced.settings.xml")), before) << "panelapp writes nothing";
}

// A failover change the service does not write is not shown as made: the
// switch and the page show the value the file holds again (the service's
// answer), and the page says so.
TEST_F(FailoverOnTheStore, AChangeTheServiceDidNotWriteShowsTheStoredValueAgain) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    const struct {
        const char* change;
        int stored;
        std::function<void(StackedPageWidget&, FailoverTopRightWidget&, FailoverCustomWidget&)> make;
    } changes[] = {
        {"switched on", 0, [](auto&, auto& head, auto&) { QTest::mousePress(head.enableSwitch(), Qt::LeftButton); }},
        {"disable confirmed", 1,
         [](auto& stack, auto&, auto&) { QMetaObject::invokeMethod(&stack, "onFailoverDisableAccepted"); }},
        {"device reset by the wizard", 1, [](auto&, auto&, auto& page) { page.onUpdateConfigToolState(10); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        board().writeFile(file("Advanced.settings.xml"),
                          "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"" +
                              std::to_string(c.stored) + "\" ApplicationPath=\"\"/>\n");
        ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
        shelltest::Link link;
        StackedPageWidget stack(nullptr, nullptr, &link.manager);
        auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
        auto* page = stack.findChild<FailoverCustomWidget*>();
        ASSERT_NE(head, nullptr);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(head->enableSwitch()->isChecked(), c.stored == 1);
        link.commands();
        c.make(stack, *head, *page);
        bool sent = false;
        for (const auto& command : link.commands()) sent = sent || command.first == 0x30000005;
        EXPECT_TRUE(sent);
        link.fromService(0x30000005, c.stored, 0);
        EXPECT_EQ(head->enableSwitch()->isChecked(), c.stored == 1);
        EXPECT_EQ(page->getPlayerFailOverValue(), c.stored);
        if (c.stored == 0) {
            EXPECT_EQ(page->getStackedWidgetIndex(), 0);
        }
        for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
        QStringList toasts;
        for (const TeskToast* toast : stack.findChildren<TeskToast*>())
            for (const QLabel* label : toast->findChildren<QLabel*>())
                if (!label->text().isEmpty()) toasts << label->text();
        EXPECT_EQ(toasts.join('|').toStdString(), "Not saved: the failover setting could not be written.");
    }
}

// Failover off; the operator switches it on; the service was heard but
// ends before answering and starts again: once the answer's time is over,
// the switch, the store and the view show what the file holds (off), the
// notice says the service did not answer (not that the file could not be
// written), and an "answer" no switch waits for (any local process can
// send one) changes nothing.
TEST_F(FailoverOnTheStore, AnUnansweredSwitchShowsTheFilesValueAndAnUnaskedAnswerIsIgnored) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    board().writeFile(file("Advanced.settings.xml"),
                      "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"0\" "
                      "ApplicationPath=\"\"/>\n");
    ASSERT_TRUE(data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING));
    shelltest::Link link;
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    auto* page = stack.findChild<FailoverCustomWidget*>();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(page, nullptr);
    link.commands();

    // Unasked, before any switch: ignored.
    link.fromService(0x30000005, 1);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 0);

    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 1}}));
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getStackedWidgetIndex(), 1);  // the configuration view while it waits
    // The service ends without answering and starts again: heard, silent
    // on the switch.
    link.now += 3;
    link.fromService(loopback::SetServiceHeartBeat, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !head->enableSwitch()->isChecked(); },
                                playerfailover::FailoverSwitchCommit::kAnswerMs + 5000));
    EXPECT_EQ(page->getPlayerFailOverValue(), 0);
    EXPECT_EQ(data::XMLReadWriteController::Inst()->getPlayerFailOverValue(), 0);
    EXPECT_EQ(page->getStackedWidgetIndex(), 0);
    for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
    // Nothing said the file could not be written: the service did not answer
    // (the page's own notices: the power schedule page may have one).
    QStringList toasts;
    for (const TeskToast* toast : page->findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty()) toasts << label->text();
    EXPECT_EQ(toasts.join('|').toStdString(),
              "Not known to be saved: the service did not answer the failover setting within 5 s; the switch shows "
              "what the file held before.");

    // The answer that comes late, or never asked: no switch waits for it.
    link.fromService(0x30000005, 1);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 0);

    // A switch answered in time is shown as answered.
    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);
    link.fromService(0x30000005, 1);
    EXPECT_TRUE(head->enableSwitch()->isChecked());
    EXPECT_EQ(page->getPlayerFailOverValue(), 1);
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
    QStringList toasts;
    for (const TeskToast* toast : stack.findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty()) toasts << label->text();
    EXPECT_EQ(toasts.join('|').toStdString(),
              "Not saved: the service is not running (not heard from for 5 s), so the failover setting was not sent.");
}

}  // namespace
