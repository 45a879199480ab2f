// The fan page on an emulated model board: boardlinkd and boardctld as
// children of the test (which runs inside the namespace helper), the
// suite's sender in the tree, and the page as uid 65534 reaching the board
// through the process's board API facade.
#pragma once

#include <QApplication>
#include <QLabel>
#include <map>
#include <memory>

#include "FanControlCustomWidget.h"
#include "FanControlCustomWidgetForm.h"
#include "FanCtrlTabTableWidget.h"
#include "FanCtrlTableModel.h"
#include "ManualClock.h"
#include "TeskToast.h"
#include "control_daemon.h"
#include "desktop_user_test.h"
#include "emu/fwsetup.h"

namespace fanboard {

class FanPageOnBoard : public boardlink::testing::DesktopUserTest {
protected:
    void SetUp() override {
        DesktopUserTest::SetUp();
        boardlink::testing::installControlHandOff(board());
    }
    void TearDown() override {
        page_.reset();
        backToRoot();
        control_.reset();
        DesktopUserTest::TearDown();
    }

    // Both daemons, boardctld through its start (it caches the fan curves).
    void startDaemons() {
        startDaemon();
        control_ = std::make_unique<boardlink::testing::ControlDaemon>(board());
        syncControl();
    }

    // The page, from here on as uid 65534 (root stays the saved user).
    FanControlCustomWidget& openPage() {
        becomeDesktopUser();
        page_ = std::make_unique<FanControlCustomWidget>();
        return *page_;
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
    std::unique_ptr<boardlink::testing::ControlDaemon> control_;
    std::unique_ptr<FanControlCustomWidget> page_;
};

}  // namespace fanboard
