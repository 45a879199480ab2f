// The failover page on panelapp's own settings store, reading and writing
// the files of a board tree, with a scripted peer as the service. The store
// is the process's one: this is the only test that uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <QStackedWidget>
#include <QTest>

#include "FailoverCustomWidget.h"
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
    int storedValue() const {
        const auto text = board().readFile(file("Advanced.settings.xml"));
        if (!text) return -2;
        const auto at = text->find("PlayerFailOverValue=\"");
        return at == std::string::npos ? -3 : (*text)[at + 21] - '0';
    }
};

TEST_F(FailoverOnTheStore, CommitsWriteTheFileThenTellTheService) {
    panelapp::emulated::placeProgramFolder(board(), ::getuid(), ::getgid());
    board().writeFile(file("Advanced.settings.xml"),
                      "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" PlayerFailOverValue=\"0\" "
                      "ApplicationPath=\"\"/>\n");
    const std::string before = *board().readFile(file("Advanced.settings.xml"));

    shelltest::Link link;
    // What the file said when each failover command left.
    QList<int> storedAtSend;
    QObject::connect(link.manager.getIPCMessageSender(), &ipc::IPCSocketSender::notifyMessageSendToSocket,
                     [&](SocketMessageFormatCommand c) {
                         if (c.command == 0x30000005) storedAtSend << storedValue();
                     });
    // The program's own widgets; the board pages' facade on a library that
    // supports nothing.
    teskapi::TeskApiController::setAdapterMakerForTesting(
        [] { return std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>(); });
    StackedPageWidget stack(nullptr, nullptr, &link.manager);
    auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->enableSwitch()->isChecked());
    EXPECT_EQ(*board().readFile(file("Advanced.settings.xml")), before);  // nothing at build
    // Only the page's requests for the failover lists and the diagnostic
    // page's question for the port situation at build, in whatever order the
    // pages are built.
    QList<QPair<int, int>> atBuild = link.commands();
    std::sort(atBuild.begin(), atBuild.end());
    EXPECT_EQ(atBuild, (QList<QPair<int, int>>{{0x40000001, -1}, {0x40000002, -1}, {0x40000003, -1}, {0x50000001, 204}}));

    QTest::mousePress(head->enableSwitch(), Qt::LeftButton);  // on: committed at once
    EXPECT_EQ(storedValue(), 1);
    EXPECT_EQ(storedAtSend, QList<int>{1});
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 1}}));

    stack.onPlayerFailoverChanged(0);
    stack.onPlayerFailoverChanged(0);  // no change: nothing
    EXPECT_EQ(storedValue(), 0);
    EXPECT_EQ(storedAtSend, (QList<int>{1, 0}));
    EXPECT_EQ(link.commands(), (QList<QPair<int, int>>{{0x30000005, 0}}));
}

// A failover change the settings file refuses is not shown as made: the
// switch and the page show the stored value again, the page says so, and
// the service is not told a value the next start would not have.
TEST_F(FailoverOnTheStore, ARefusedSaveShowsTheStoredValueAgain) {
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
        const std::string before = *board().readFile(file("Advanced.settings.xml"));
        shelltest::Link link;
        StackedPageWidget stack(nullptr, nullptr, &link.manager);
        auto* head = qobject_cast<FailoverTopRightWidget*>(stack.failoverHead());
        auto* page = stack.findChild<FailoverCustomWidget*>();
        ASSERT_NE(head, nullptr);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(head->enableSwitch()->isChecked(), c.stored == 1);
        const int viewBefore = page->getStackedWidgetIndex();
        link.commands();
        const std::optional<std::string> real = board().map(file("Advanced.settings.xml"));
        ASSERT_TRUE(real);
        // Another user's file: the store refuses to write it.
        ASSERT_EQ(::chown(real->c_str(), 4321, 4321), 0);
        c.make(stack, *head, *page);
        EXPECT_EQ(head->enableSwitch()->isChecked(), c.stored == 1);
        EXPECT_EQ(page->getPlayerFailOverValue(), c.stored);
        EXPECT_EQ(page->getStackedWidgetIndex(), viewBefore);
        EXPECT_EQ(*board().readFile(file("Advanced.settings.xml")), before);
        for (const auto& command : link.commands()) EXPECT_NE(command.first, 0x30000005) << command.second;
        QStringList toasts;
        for (const TeskToast* toast : stack.findChildren<TeskToast*>())
            for (const QLabel* label : toast->findChildren<QLabel*>())
                if (!label->text().isEmpty()) toasts << label->text();
        EXPECT_EQ(toasts.join('|').toStdString(), "Not saved: the failover setting could not be written.");
        ASSERT_EQ(::chown(real->c_str(), 0, 0), 0);
    }
}

}  // namespace
