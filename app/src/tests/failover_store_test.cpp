// The failover page on panelapp's own settings store, reading and writing
// the files of a board tree, with a scripted peer as the service. The store
// is the process's one: this is the only test that uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <QStackedWidget>
#include <QTest>

#include "FailoverTopRightWidget.h"
#include "StackedPageWidget.h"
#include "TeskSwitch.h"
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

}  // namespace
