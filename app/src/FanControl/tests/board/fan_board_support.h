// The fan page on an emulated model board: boardlinkd and boardctld as
// children of the test (which runs inside the namespace helper), the
// suite's sender in the tree, and the page as uid 65534 reaching the board
// through the process's board API facade.
#pragma once

#include <mqueue.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "FanControlCustomWidget.h"
#include "FanControlCustomWidgetForm.h"
#include "FanCtrlTabTableWidget.h"
#include "FanCtrlTableModel.h"
#include "ManualClock.h"
#include "TeskToast.h"
#include "board_workdir.h"
#include "control_daemon.h"
#include "emu/fwsetup.h"

namespace fanboard {

constexpr uid_t kNobody = 65534;

class FanPageOnBoard : public boardlink::testing::DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        boardlink::testing::installControlHandOff(board());
        workdir_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        page_.reset();
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
        control_.reset();
        workdir_.reset();
        DaemonTest::TearDown();
    }

    // Both daemons, boardctld through its start (it caches the fan curves).
    void startDaemons() {
        startDaemon();
        control_ = std::make_unique<boardlink::testing::ControlDaemon>(board());
        syncControl();
    }

    // The page, from here on as uid 65534 (root stays the saved user).
    FanControlCustomWidget& openPage() {
        EXPECT_EQ(::setresgid(kNobody, kNobody, 0), 0);
        EXPECT_EQ(::setresuid(kNobody, kNobody, 0), 0);
        page_ = std::make_unique<FanControlCustomWidget>();
        return *page_;
    }
    template <typename F>
    void asRoot(F change) {
        ASSERT_EQ(::setresuid(kNobody, 0, 0), 0);
        change();
        ASSERT_EQ(::setresuid(kNobody, kNobody, 0), 0);
    }

    // --- boardctld
    static void post(const std::string& word) { boardlink::testing::ControlDaemon::post(word); }
    // Waits until boardctld handled everything posted before.
    void syncControl() { control_->sync(); }

    // --- the page
    FanControlCustomWidget& pageRef() const { return *page_; }
    Ui_FanControlCustomWidget* ui() const { return page_->form(); }
    QStringList entries() const {
        QStringList l;
        for (int i = 0; i < ui()->ModeSelectBox->count(); ++i) l << ui()->ModeSelectBox->itemText(i);
        return l;
    }
    void choose(const QString& entry) { ui()->ModeSelectBox->setCurrentIndex(ui()->ModeSelectBox->findText(entry)); }
    TrigerPoint row(int fan, int r) const {
        TrigerPoint p{-1, -1};
        page_->table(fan)->model()->getData(r, &p.temperature, &p.duty);
        return p;
    }
    std::vector<TrigerPoint> rows(int fan) const {
        std::vector<TrigerPoint> out;
        for (int r = 0; r < page_->table(fan)->model()->rowCount(); ++r) out.push_back(row(fan, r));
        return out;
    }
    QStringList toasts() const {
        QStringList l;
        for (TeskToast* t : page_->findChildren<TeskToast*>())
            for (QLabel* label : t->findChildren<QLabel*>())
                if (!label->text().isEmpty()) l << label->text();
        return l;
    }
    bool buttonsDisabled() const { return !ui()->ApplyBtn->isEnabled() && !ui()->ResetBtn->isEnabled(); }

    // --- the board
    std::string attribute(const std::string& path) const {
        std::string v = board().readFile(path).value_or("?");
        while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
        return v;
    }
    long long option(const std::string& name) const {
        return emu::fwsetup::optionValue(board(), name).value_or(-1);
    }

    ManualClock clock;  // toasts stay until the page goes

private:
    std::unique_ptr<boardlink::testing::WorkInBoard> workdir_;
    std::unique_ptr<boardlink::testing::ControlDaemon> control_;
    std::unique_ptr<FanControlCustomWidget> page_;
};

}  // namespace fanboard
