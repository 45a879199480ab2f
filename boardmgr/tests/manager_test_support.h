// Test support for the adapter, the manager and the hand-off to boardctld:
// an emulated board of a model profile with libboardio's process state
// started over, its log, its tool calls, boardctld's unit and the sender tool
// placed in it, and a reader standing in for boardctld on its queue.
#pragma once

#include <fcntl.h>
#include <mqueue.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "boardio/boardio.h"
#include "config/config_store.h"
#include "config/log.h"
#include "core/board_lock_holder.h"
#include "core/cmutex.h"
#include "emu/systemd.h"
#include "emu_profiles/model_profiles.h"
#include "fan/fan_capability.h"
#include "fan/fan_control.h"
#include "kyb/kyb_hw_monitor.h"
#include "platform/host.h"
#include "platform/ipc.h"
#include "schedule/power_schedule_task.h"
#include "usbpower/usb_port_map.h"
#include "util/board_log_level.h"

namespace boardmgr_test {

inline constexpr const char* kLogFile = "/var/log/brivanta/log.txt";
inline constexpr const char* kSenderPath = "/usr/lib/Brivanta/sender";

// A board of a model profile ("model-NN", "model-unidentified") with
// libboardio's controller, log and settings paths started over on it.
class ManagerBoard {
public:
    explicit ManagerBoard(int model) : ManagerBoard(emu_models::profileName(model)) {}
    explicit ManagerBoard(const std::string& profile) : board_(profile) {
        ::UninitTeskIoLib();
        boardio::logConfig() = boardio::LogConfig{0, false};
        // libboardio is linked in and keeps every line: libboardmgr builds them all.
        UTIL::SetDebugLinesKeptForTesting(1);
        resetLibraryState();
    }
    ~ManagerBoard() {
        ::UninitTeskIoLib();
        resetLibraryState();
    }
    ManagerBoard(const ManagerBoard&) = delete;
    ManagerBoard& operator=(const ManagerBoard&) = delete;

    const emu::Board& board() const { return board_.board(); }

    // --- log
    std::vector<std::string> logLines() const {
        boardio::FlushLog();
        std::vector<std::string> out;
        std::istringstream in(board().readFile(kLogFile).value_or(""));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Lines holding "[tag] : text" (text may be a part of the message).
    int logCount(const std::string& tag, const std::string& text) const {
        const std::string wanted = "[" + tag + "] : " + text;
        int n = 0;
        for (const auto& l : logLines()) n += l.find(wanted) != std::string::npos;
        return n;
    }
    bool logged(const std::string& tag, const std::string& text) const { return logCount(tag, text) > 0; }
    // The messages of one tag in order, without the "[tag] : " head.
    std::vector<std::string> messagesOf(const std::string& tag) const {
        std::vector<std::string> out;
        const std::string head = "[" + tag + "] : ";
        for (const auto& l : logLines()) {
            size_t p = l.find(head);
            if (p != std::string::npos) out.push_back(l.substr(p + head.size()));
        }
        return out;
    }
    void clearLog() const { board().writeFile(kLogFile, ""); }

    // --- outside tools
    std::vector<std::vector<std::string>> toolCalls(const std::string& program) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : board().toolCalls())
            if (!call.empty() && call[0] == program) out.push_back(call);
        return out;
    }
    // systemctl and sender calls in order (what the hand-off ran).
    std::vector<std::vector<std::string>> handOffCalls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : board().toolCalls())
            if (!call.empty() && (call[0] == "systemctl" || call[0] == kSenderPath)) out.push_back(call);
        return out;
    }

    // --- boardctld's unit and the sender tool
    void installCtrlUnit() const {
        std::ifstream in(BOARDMGR_UNIT_FILE);
        std::stringstream text;
        text << in.rdbuf();
        emu::systemd::installUnit(board(), "teskhwioctrl.service", text.str());
    }
    void setCtrlServiceActive(bool active) const { emu::systemd::setActive(board(), "teskhwioctrl", active); }
    bool ctrlServiceActive() const { return emu::systemd::isActive(board(), "teskhwioctrl"); }

    // The suite's own sender, as a board installs it.
    void placeBuiltSender() const {
        const std::string path = treePath(kSenderPath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::remove(path);
        std::filesystem::create_symlink(BOARDMGR_SENDER, path);
    }
    // A stand-in sender: a shell script with this body. (The link to the
    // built sender goes first, so the build's own copy is never written.)
    void placeSenderScript(const std::string& body) const {
        std::filesystem::remove(treePath(kSenderPath));
        board().writeFile(kSenderPath, "#!/bin/sh\n" + body + "\n", 0755);
    }

    std::string treePath(const std::string& hostPath) const { return board().map(hostPath).value(); }

private:
    // What libboardio keeps per process, so one board's answers never reach
    // the next test's board.
    static void resetLibraryState() {
        boardio::ResetLoggerForTesting();
        boardio::ResetConfigPathsForTesting();
        boardio::usbports::resetForTest();
        boardio::FanCtrl::ResetFanStateForTesting();
        boardio::FanCtrl::ResetFanTablesForTesting();
        boardio::KybHwMonitor::KybHwMonitor::ResetInstanceForTesting();
        powerscheduletask::ResetSleepSupportForTesting();
    }

    emu::testing::ScopedBoard board_;
};

// Stands in for boardctld on its queue "/boardctld": holds the queue open
// (created as boardctld creates it) and records the words posted on it.
class CtrlQueueReader {
public:
    // Small messages unless asked: the words are short, and root's queue
    // byte budget is shared by every test running on the machine.
    explicit CtrlQueueReader(long messageSize = 1024) : name_(platform::ipcName("/boardctld")) {
        mq_attr attr{};
        attr.mq_maxmsg = 10;
        attr.mq_msgsize = messageSize;
        queue_ = ::mq_open(name_.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600, &attr);
    }
    ~CtrlQueueReader() {
        if (queue_ != static_cast<mqd_t>(-1)) ::mq_close(queue_);
        ::mq_unlink(name_.c_str());
    }
    CtrlQueueReader(const CtrlQueueReader&) = delete;
    CtrlQueueReader& operator=(const CtrlQueueReader&) = delete;

    bool open() const { return queue_ != static_cast<mqd_t>(-1); }

    // Every message waiting, in order, as raw bytes.
    std::vector<std::string> drain() const {
        std::vector<std::string> out;
        std::vector<char> buffer(8192);
        for (;;) {
            ssize_t n = ::mq_receive(queue_, buffer.data(), buffer.size(), nullptr);
            if (n < 0) break;
            out.emplace_back(buffer.data(), static_cast<size_t>(n));
        }
        return out;
    }
    // The words waiting (each message is a word and its terminating zero).
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (auto m : drain()) {
            if (!m.empty() && m.back() == '\0') m.pop_back();
            out.push_back(m);
        }
        return out;
    }

private:
    std::string name_;
    mqd_t queue_ = static_cast<mqd_t>(-1);
};

// Makes libboardio's board lock unusable: a folder where the semaphore should
// be, which no process can open, and one where root's name lock file should
// be, so root cannot move the first aside either. Every locked libboardio
// call then throws "Cannot create semaphore".
class PoisonedBoardLock {
public:
    PoisonedBoardLock()
        : name_(boardio::boardLockName()), names_(platform::host().resolvePath(boardio::RootNameLock::kFile)) {
        ::sem_unlink(name_.c_str());
        ::mkdir(platform::semaphoreFile(name_).c_str(), 0700);
        ::unlink(names_.c_str());
        ::mkdir(names_.c_str(), 0700);
    }
    ~PoisonedBoardLock() {
        ::rmdir(platform::semaphoreFile(name_).c_str());
        ::rmdir(names_.c_str());
    }
    PoisonedBoardLock(const PoisonedBoardLock&) = delete;
    PoisonedBoardLock& operator=(const PoisonedBoardLock&) = delete;

private:
    std::string name_;
    std::string names_;
};

}  // namespace boardmgr_test
