// boardlinkd: one process-wide daemon that registers client processes on
// "/MQ_PID", reads their requests in one epoll loop and answers each on the
// client's reply queue, running the board work on its TeskCHwIoManager.
#pragma once

#include <sys/types.h>

#include <string>

#include "boardmgr/hw_io_manager.h"
#include "client_table.h"
#include "handlers/handler.h"

namespace boardlink::daemon {

class Daemon {
public:
    // Created on first use (this identifies the board), destroyed at exit.
    static Daemon& instance();

    // SIGINT, SIGTERM and SIGHUP end the loop.
    static void installSignalHandlers();
    static void signalHandler(int signalNumber);

    // The epoll instance and the registration queue. 1 started, 0 failed
    // (logged; the loop then does not run).
    int onStart();
    // Closes what start-up made, removes "/MQ_PID", lets go of the clients.
    void onStop();
    // One wait and the work for what it reported: every queue it names is
    // read until empty (the queues are watched edge-triggered).
    int pollFdEvents();

    bool getStatus() const;
    void setStatus(bool running);

    // Registrations waiting on "/MQ_PID", each answered.
    void readPidQueue();
    // Checks and registers a process: its two queues exist, belong to the
    // process's user and no one else may write to them. true when
    // registered. *owner is set whenever the process was found.
    bool regClientMessage(int pid, uid_t* owner, bool* ownerKnown);
    // Posts a reply on the client's reply queue after the same check; a
    // reply longer than the queue takes goes as a short error reply.
    bool sendMessageToClient(int pid, uid_t owner, const Json& reply);

private:
    Daemon();
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    bool watch(int fd, bool edgeTriggered);
    void serveClient(int requestFd);
    void handleClientMessage(int pid, uid_t owner, const std::string& text);
    // Takes the client out of the table and closes its descriptors; when its
    // process ended, also removes its queues (they count against its user's
    // queue limit).
    void dropClient(int pid, bool processEnded);
    void removeClientQueue(const std::string& name, ino_t checked);

    TeskCHwIoManager manager_;
    TeskCHwIoManager::Logger logger_;
    HandlerContext context_;
    ClientTable clients_;
    int epoll_ = -1;
    int registration_ = -1;
    int wake_ = -1;  // in the loop, written by the signal handler
    std::string registrationName_;
};

}  // namespace boardlink::daemon
