// boardctld: one process-wide daemon that takes one-word commands from its
// queue "/boardctld" and runs them, and the watchdog clear timer, on its
// board manager in one epoll loop.
#pragma once

#include <string>

#include "boardmgr/hw_io_manager.h"
#include "command_queue.h"
#include "control_service.h"
#include "event_loop.h"
#include "manager_board.h"

namespace boardctl {

class Daemon {
public:
    // Created on first use, destroyed when the process exits.
    static Daemon& instance();

    // SIGINT and SIGTERM end the loop.
    static void installSignalHandlers();
    static void signalHandler(int signalNumber);

    // Opens the command queue and adds it to the loop. false when it cannot
    // be opened, is not trusted, or cannot be added; lastError() tells why.
    bool createMsgQueue();
    int lastError() const { return lastError_; }
    void closeMsgQueue();

    void onStart();
    // One wait of the loop and the work for what it reported.
    void pollFdEvents();
    void processMessage(const std::string& text);
    void onStop();

    // The running flag; the signal handler clears it.
    bool getStatus() const;
    void setStatus(bool running);

private:
    Daemon();
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    TeskCHwIoManager manager_;
    TeskCHwIoManager::Logger logger_;
    ManagerBoard board_;
    LoggerLog log_;
    EventLoop loop_;
    CommandQueue queue_;
    ControlService control_;
    int wake_ = -1;  // in the loop, written by the signal handler
    int lastError_ = 0;
};

}  // namespace boardctl
