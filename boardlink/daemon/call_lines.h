// A client's per-call info lines (the daemon's, libboardmgr's and
// libboardio's for the board work) go into the board log while it calls at
// most a few dozen times a second. Beyond that its calls' info lines are
// held back (counted by libboardio, boardio/log_hold.h), and one line a
// second says how many calls of each kind it made and how many lines were
// not written: a client calling in a loop cannot roll the log's history
// (who did what before) away, and what it did is still told.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "boardio/log_hold.h"
#include "boardlink/protocol.h"

namespace boardlink::daemon {

// Holds back the calling thread's info lines while it lives, when asked to.
class HeldLines {
public:
    explicit HeldLines(bool hold) : on_(hold) {
        if (on_) Tesk_LogHoldInfo(1);
    }
    ~HeldLines() { end(); }
    HeldLines(HeldLines&& other) noexcept : on_(other.on_) { other.on_ = false; }
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    HeldLines& operator=(HeldLines&&) = delete;

    bool on() const { return on_; }
    // Lines are written again; how many were held back.
    unsigned end() {
        if (!on_) return 0;
        on_ = false;
        return Tesk_LogHoldInfo(0);
    }

private:
    bool on_;
};

class CallLines {
public:
    using Clock = std::chrono::steady_clock;
    explicit CallLines(unsigned callsWritten) : callsWritten_(callsWritten) {}

    // A call of the client starts: whether its info lines are held back.
    // *summary gets the client's line for a second that ended, when due.
    bool starts(const std::string& client, Clock::time_point now, std::string* summary);
    // A held-back call ended: its kind and how many lines it did not write.
    void held(const std::string& client, const std::string& kind, unsigned lines);
    // The lines of clients whose second ended (each told once).
    std::vector<std::string> due(Clock::time_point now);
    // The client's line, if it has one to tell, as it is let go.
    std::string forget(const std::string& client);

    // A request's kind for the line: its category, "func" and "method"
    // ("usbpower get", "boardinfo temperature get"), when they are plain
    // words (the text is the client's), else "other".
    static std::string kindOf(const protocol::Json& request);

private:
    struct Second {
        Clock::time_point start;
        unsigned calls = 0;
        unsigned heldCalls = 0;
        unsigned lines = 0;
        std::map<std::string, unsigned> kinds;  // at most a few, then "other"
    };
    static std::string line(const std::string& client, const Second& s);

    const unsigned callsWritten_;
    std::unordered_map<std::string, Second> clients_;
    Clock::time_point lastDue_{};
};

}  // namespace boardlink::daemon
