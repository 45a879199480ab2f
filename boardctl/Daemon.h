// boardctld: one process-wide daemon that takes one-word commands from its
// queue "/boardctld" and runs them on its board manager in one epoll loop,
// and clears the watchdog on a thread of its own.
//
// Why two threads: the command words run firmware operations (the fan
// settings read at FANSETTING_UPDATE, the curves a resume restores, the wake
// options of BOOTUP_UPDATE), which wait for every other user's whole firmware
// operation; the clear must wait for no more than the board lock (one device
// step or tool call), or other users' fan or schedule changes let the
// watchdog run out.
//
// The queue is emptied before each word runs and between the fan read's
// firmware operations, and a read answers every FANSETTING_UPDATE that came
// before it: users' fan changes (each ends with one) cost one read however
// many come, and never fill the queue that root's words need.
#pragma once

#include <deque>
#include <string>
#include <thread>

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

    // Starts the clearing thread, then the start sequence; false (nothing
    // started) when the thread cannot be.
    bool onStart();
    // One wait of the loop and the work for what it reported.
    void pollFdEvents();
    void processMessage(const std::string& text);
    // Every word waiting in the queue, in order; the FANSETTING_UPDATE
    // notices that came before a read are answered by that one read.
    void runWaitingWords();
    // The stop sequence, then the clearing thread ends.
    void onStop();

    // The running flag; the signal handler clears it.
    bool getStatus() const;
    void setStatus(bool running);

private:
    Daemon();
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    void clearLoop();
    // Takes every message off the queue into words_ (a fan notice only
    // marks the read due).
    void takeMessages();
    void endClearThread();

    TeskCHwIoManager manager_;
    TeskCHwIoManager::Logger logger_;
    ManagerBoard board_;
    LoggerLog log_;
    EventLoop loop_;
    EventLoop clearLoop_;  // the clear timer and clearStop_ only
    CommandQueue queue_;
    ControlService control_;
    int wake_ = -1;       // in the loop, written by the signal handler
    int clearStop_ = -1;  // in the clear loop: ends the clearing thread
    std::thread clearThread_;
    std::deque<std::string> words_;  // taken off the queue, not run yet
    bool fanReadDue_ = false;
    int lastError_ = 0;
};

}  // namespace boardctl
