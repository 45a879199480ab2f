// boardlinkd: one process-wide daemon that registers client processes on
// "/MQ_PID", reads their requests in one epoll loop and answers each on the
// client's reply queue, running the board work on its TeskCHwIoManager.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "call_lines.h"
#include "client_table.h"
#include "error_throttle.h"
#include "handlers/handler.h"
#include "slow_lane.h"
#include "slow_request.h"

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
    // One wait and the work for what it reported: a few messages from each
    // queue it names (watched level-triggered, so the rest come next turn).
    // While stopping, a turn is at most 100 ms and what comes is answered
    // as a stop does.
    int pollFdEvents();

    bool getStatus() const;
    void setStatus(bool running);

    // Registrations waiting on "/MQ_PID" (a few per turn), each answered.
    void readPidQueue();
    // Checks and registers a process: its two queues exist, belong to the
    // process's user and no one else may write to them. true when
    // registered. *owner is set whenever the process was found; *again when
    // the process was registered on these very queues already.
    bool regClientMessage(int pid, uid_t* owner, bool* ownerKnown, bool* again);
    // Posts a reply on the client's reply queue after the same check; a
    // reply longer than the queue takes goes as a short error reply. With
    // onlyIntoEmptyQueue, nothing is posted while messages wait there.
    // written: the reply already written compactly, when the caller has it.
    bool sendMessageToClient(int pid, uid_t owner, const Json& reply, bool onlyIntoEmptyQueue = false,
                             const std::string* written = nullptr);

private:
    Daemon();
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    bool watch(int fd);  // level-triggered
    // At stop: registrations still waiting get result 0, requests still
    // waiting the error reply (never run), so no client waits in vain.
    void refuseWaitingRegistrations();
    void refuseWaitingRequests(int pid);
    void serveClient(int requestFd);
    void handleClientMessage(int pid, uid_t owner, const std::string& text);
    // One message from a non-blocking queue of this message size into
    // *text: false when it is empty or the receive failed (errno tells).
    bool receiveOne(int queue, size_t msgSize, std::string* text);
    // Posts a finished text on a reply queue opened by name, after the
    // owner and mode check (a process that is not registered).
    bool sendToUnregistered(int pid, uid_t owner, const Json& reply, bool onlyIntoEmptyQueue);
    // Posts on an open reply queue; a text longer than msgSize goes as a
    // short error reply. Its lines go to `log` (a reading's own, off the loop).
    bool postReply(int queue, size_t msgSize, int pid, const std::string& name, const Json& reply,
                   const std::string* written, DaemonLog& log);
    // Takes the client out of the table and closes its descriptors; when its
    // process ended, also removes its queues (they count against its user's
    // queue limit).
    void dropClient(int pid, bool processEnded);
    void removeClientQueue(const std::string& name, ino_t checked);

    // A tone, USB refresh or board request goes to its lane; the client's
    // queue is not read until its answer is posted. One the lane does not
    // take is answered at once with result 0, and a line tells it.
    void startSlowRequest(int pid, uid_t owner, const Json& request, SlowRequest slow);
    // A sensor reading goes to the readings lane, whose thread posts its
    // answer itself; the client's queue is read on meanwhile, and paused only
    // once another request of it comes before that answer.
    void startReading(const Client& client, const Json& request);
    // Whether the client's reading still runs; if so its queue is paused.
    bool pausedBehindReading(Client& client);
    // Posts the answers of slow requests that ended (on the loop's thread).
    void answerFinishedSlowRequests();
    // At stop: the lanes take nothing more, the waiting slow requests get
    // the error reply at once (never run), and the running ones are cut
    // short (their waits end: a tone is silenced, a refresh switches back on).
    void stopSlowRequests();
    // Then: turns the loop, stopping, until the running ones ended, and
    // answers them (a tool call runs to its end, within its limit).
    void finishSlowRequests();
    void setPaused(Client& client, bool paused);
    // A call of this client starts: its info lines are held back while the
    // returned object lives when it or its user calls too often (the lines
    // due told first); *heldFor is then who the call is counted for.
    HeldLines holdCallLines(int pid, uid_t owner, std::string* heldFor);
    // The call counted alone: who its held-back lines count for (empty:
    // they are written), for a call that runs on another thread.
    std::string countCall(int pid, uid_t owner);
    // An error line of this source, a few per interval (the rest counted).
    void throttledError(const std::string& source, const std::string& text);
    void throttledError(const std::string& source, const std::string& text, DaemonLog& log);
    // Takes in what the readings' held-back lines were (on the loop).
    void takeHeldReadings();

    TeskCHwIoManager manager_;
    TeskCHwIoManager::Logger logger_;
    DaemonLog log_;  // the lines go through it: debug text only when kept
    ErrorThrottle errors_;
    CallLines callLines_;
    HandlerContext context_;
    ClientTable clients_;
    uint64_t lastSerial_ = 0;
    // After the manager: the lanes end (and their threads with them) first.
    UserBudget toneBudget_;
    UserBudget refreshBudget_;
    UserBudget toolBudget_;  // charged each tool request's bound, settled to the time it took
    SlowLane tones_;
    SlowLane refreshes_;
    SlowLane board_;  // every other request that takes the board lock, each user's on its own thread
    SlowLane readings_;  // the sensor readings, per user; a thread added only for one held up at the lock
    struct Finished {
        SlowLane::Owner who;
        uid_t owner = 0;
        Json reply;
        std::string text;
        std::string heldFor;  // whom its held-back lines count for (empty: written)
        std::string kind;
        unsigned heldLines = 0;
        bool posted = false;  // a reading's, posted by its thread: its client's queue is only resumed
    };
    bool stopping_ = false;
    std::mutex finishedMutex_;
    std::vector<Finished> finished_;  // by the lanes' threads, for the loop
    struct HeldCall {
        std::string heldFor;
        std::string kind;
        unsigned lines = 0;
    };
    std::vector<HeldCall> heldReadings_;  // by the readings' threads, taken in when the next call is counted
    int epoll_ = -1;
    int registration_ = -1;
    int wake_ = -1;  // in the loop, written by the signal handler
    size_t registrationMsgSize_ = 0;
    std::string registrationName_;
    // Receive buffer, kept between messages (room for the largest message
    // seen and a terminating zero).
    std::vector<char> buffer_;
};

}  // namespace boardlink::daemon
