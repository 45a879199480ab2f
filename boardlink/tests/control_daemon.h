// boardctld beside boardlinkd in a test: the hand-off a board has (the unit
// "teskhwioctrl.service" and the suite's sender in the tree), the daemon as
// a child of the test, and a way to wait until it handled what was posted.
// Test programs that include this define BOARDCTLD, BOARDMGR_SENDER and
// BOARDMGR_UNIT_FILE.
#pragma once

#include <mqueue.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "daemon_child.h"
#include "daemon_support.h"
#include "emu/systemd.h"
#include "platform/ipc.h"

namespace boardlink::testing {

inline constexpr const char* kSenderPath = "/usr/lib/Brivanta/sender";

// The unit and the sender as an install leaves them on a board.
inline void installControlHandOff(const emu::Board& board) {
    std::ifstream in(BOARDMGR_UNIT_FILE);
    std::stringstream unit;
    unit << in.rdbuf();
    emu::systemd::installUnit(board, "teskhwioctrl.service", unit.str());
    const std::string sender = board.map(kSenderPath).value();
    std::filesystem::create_directories(std::filesystem::path(sender).parent_path());
    std::filesystem::create_symlink(BOARDMGR_SENDER, sender);
}

inline std::string controlQueue() { return platform::ipcName("/boardctld"); }

// Whether boardctld's queue is open within the patience (it is once the
// daemon started).
inline bool controlQueueOpened() {
    return eventually([] {
        mqd_t q = ::mq_open(controlQueue().c_str(), O_WRONLY | O_NONBLOCK);
        if (q == static_cast<mqd_t>(-1)) return false;
        ::mq_close(q);
        return true;
    });
}

// boardctld's log lines (after its tag) that contain `text`.
inline int controlLines(const emu::Board& board, const std::string& text) {
    int n = 0;
    std::istringstream in(board.readFile(kLogFile).value_or(""));
    for (std::string line; std::getline(in, line);) n += line.find("[boardctld] : " + text) != std::string::npos;
    return n;
}

// boardctld as a child process.
class ControlDaemon {
public:
    explicit ControlDaemon(const emu::Board& board)
        : board_(board), pid_(emu::testing::startDaemonChild(BOARDCTLD, board.stateDir() + "/boardctld.stderr")) {}
    ~ControlDaemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ControlDaemon(const ControlDaemon&) = delete;
    ControlDaemon& operator=(const ControlDaemon&) = delete;

    static void post(const std::string& word) {
        mqd_t q = ::mq_open(controlQueue().c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_NE(q, static_cast<mqd_t>(-1)) << "no boardctld queue";
        ASSERT_EQ(::mq_send(q, word.c_str(), word.size() + 1, 0), 0);
        ::mq_close(q);
    }
    // Waits until it handled everything posted before (an unknown word is
    // answered in its log).
    void sync() {
        const std::string word = "SYNC-" + std::to_string(++syncs_);
        ASSERT_TRUE(controlQueueOpened()) << "boardctld never opened its queue";
        post(word);
        ASSERT_TRUE(eventually([&] { return controlLines(board_, "processMessage NOT_IMPLEMENTED " + word) > 0; }));
    }

private:
    const emu::Board& board_;
    pid_t pid_ = -1;
    int syncs_ = 0;
};

}  // namespace boardlink::testing
