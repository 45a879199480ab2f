// A client's per-call info lines (the daemon's, libboardmgr's and
// libboardio's for the board work) go into the board log while it calls at
// most a few dozen times a second, and while its user's processes together
// do. Beyond that the calls' info lines are held back (counted by
// libboardio, boardio/log_hold.h), and one line a second says how many
// calls of each kind were made and how many lines were not written: a
// client calling in a loop cannot roll the log's history (who did what
// before) away, and what it did is still told. The counts are the
// process's and the user's, not a registration's: disposing and
// registering again, or a new process, does not start a fresh second.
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

    // A call of the client (a process) of `user` starts: empty when its
    // info lines are written, else who its held-back call is counted for
    // (the process when it alone called too often, else its user).
    // *summaries gets the lines of the seconds that ended, when due.
    std::string starts(const std::string& client, const std::string& user, Clock::time_point now,
                       std::vector<std::string>* summaries);
    // A held-back call ended: its kind and how many lines it did not write.
    void held(const std::string& who, const std::string& kind, unsigned lines);
    // The lines of clients and users whose second ended (each told once).
    std::vector<std::string> due(Clock::time_point now);
    // Every line still to tell (at the end), each once.
    std::vector<std::string> flush();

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
    std::string line(const std::string& who, const Second& s) const;
    // Counts a call for `who`: whether it is beyond the calls written.
    bool count(const std::string& who, Clock::time_point now, std::vector<std::string>* summaries);

    const unsigned callsWritten_;
    std::unordered_map<std::string, Second> clients_;
    Clock::time_point lastDue_{};
};

}  // namespace boardlink::daemon
