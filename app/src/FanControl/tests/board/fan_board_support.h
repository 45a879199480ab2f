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
#include "daemon_child.h"
#include "daemon_support.h"
#include "emu/fwsetup.h"
#include "emu/systemd.h"

namespace fanboard {

constexpr uid_t kNobody = 65534;
constexpr const char* kSenderPath = "/usr/lib/Brivanta/sender";

// boardctld as a child process.
class ControlDaemon {
public:
    explicit ControlDaemon(const std::string& stderrFile)
        : pid_(emu::testing::startDaemonChild(BOARDCTLD, stderrFile)) {}
    ~ControlDaemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ControlDaemon(const ControlDaemon&) = delete;
    ControlDaemon& operator=(const ControlDaemon&) = delete;

private:
    pid_t pid_ = -1;
};

class FanPageOnBoard : public boardlink::testing::DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        std::ifstream in(BOARDMGR_UNIT_FILE);
        std::stringstream unit;
        unit << in.rdbuf();
        emu::systemd::installUnit(board(), "teskhwioctrl.service", unit.str());
        const std::string sender = board().map(kSenderPath).value();
        std::filesystem::create_directories(std::filesystem::path(sender).parent_path());
        std::filesystem::create_symlink(BOARDMGR_SENDER, sender);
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
        control_ = std::make_unique<ControlDaemon>(board().stateDir() + "/boardctld.stderr");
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
    static std::string controlQueue() { return platform::ipcName("/boardctld"); }
    static void post(const std::string& word) {
        mqd_t q = ::mq_open(controlQueue().c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_NE(q, static_cast<mqd_t>(-1)) << "no boardctld queue";
        ASSERT_EQ(::mq_send(q, word.c_str(), word.size() + 1, 0), 0);
        ::mq_close(q);
    }
    int controlLines(const std::string& text) const {
        int n = 0;
        std::istringstream in(board().readFile(boardlink::testing::kLogFile).value_or(""));
        for (std::string line; std::getline(in, line);)
            n += line.find("[boardctld] : " + text) != std::string::npos;
        return n;
    }
    // Waits until boardctld handled everything posted before.
    void syncControl() {
        const std::string word = "SYNC-" + std::to_string(++syncs_);
        ASSERT_TRUE(boardlink::testing::eventually([] {
            mqd_t q = ::mq_open(controlQueue().c_str(), O_WRONLY | O_NONBLOCK);
            if (q == static_cast<mqd_t>(-1)) return false;
            ::mq_close(q);
            return true;
        })) << "boardctld never opened its queue";
        post(word);
        ASSERT_TRUE(boardlink::testing::eventually(
            [&] { return controlLines("processMessage NOT_IMPLEMENTED " + word) > 0; }));
    }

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
    std::unique_ptr<ControlDaemon> control_;
    std::unique_ptr<FanControlCustomWidget> page_;
    int syncs_ = 0;
};

}  // namespace fanboard
