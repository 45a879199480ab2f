// The schema checks' helper process (boardschema-check) as its parent sees
// it: started from an argument vector, spoken to over a socket of its own,
// stopped by closing that socket. Not thread-safe: the schema checks hold
// their mutex over every call.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace common {

class SchemaHelperProcess {
public:
    // How long the helper may take to answer, its start (xerces-c's, answered
    // once) and each check alike, before it is taken for hung (and killed at
    // once): a sound check answers in milliseconds, a large list on a slow,
    // busy board in seconds. A caller that waits on a window's thread gives
    // a sooner `due` of its own (its start's bound, a save's); the helper's
    // answer is then due kKilledReapTime before it, so that a kill is
    // within it too.
    static constexpr std::chrono::milliseconds kAnswerTime{20000};
    using Due = std::chrono::steady_clock::time_point;
    void setAnswerTime(std::chrono::milliseconds time) { answerTime_ = time; }

    SchemaHelperProcess() = default;
    SchemaHelperProcess(const SchemaHelperProcess&) = delete;
    SchemaHelperProcess& operator=(const SchemaHelperProcess&) = delete;
    ~SchemaHelperProcess() { stop(); }

    // Starts `program` (nothing else on its command line) and returns at
    // once; its start's answer is read by ready(). False, with the reason,
    // when it cannot be started, or while a helper killed earlier is still
    // held by the kernel (left_): with a `due`, that one's end is waited for
    // until the due (less the kill's bound), the answer time at most, by the
    // first such start only.
    bool start(const std::string& program, std::string* why, Due due = Due::max());
    // Started and not yet ended (an ended one is reaped here).
    bool alive();
    pid_t pid() const { return pid_; }

    // The helper's start answered kSchemaValid (waits for that answer the
    // first time, until `due` at the latest). Otherwise false with the
    // reason, and the helper stopped.
    bool ready(std::string* why, Due due = Due::max());

    // One check's answer (a SchemaAnswer), or -1 with the reason when the
    // helper did not answer in time, ended or answered a byte that is no
    // SchemaAnswer: it is stopped then (killed when it may still run). Its
    // start's answer and the check's share the time up to `due`.
    int check(const char* schemaFile, const char* document, std::size_t size, std::string* why, Due due = Due::max());

    // Closes its socket (it ends at end of input), waits kKilledReapTime
    // for it to end, then kills it; reaped (see killAndReap).
    void stop();

    // How long a killed helper is waited for before it is left to end on
    // its own.
    static constexpr std::chrono::milliseconds kKilledReapTime{500};
    // Of that, how long one that closed its end is given to end on its own
    // (its status then says how it ended) before it is killed.
    static constexpr std::chrono::milliseconds kEndingReapTime{50};

private:
    bool sendAll(const void* data, std::size_t size, std::chrono::steady_clock::time_point due);
    // `given`: the time it was given, for the message when none came.
    int receiveAnswer(Due due, std::chrono::milliseconds given, std::string* why);
    // The sooner of the caller's due (less the kill's bound) and the answer
    // time from now, and that time (`*given`, read off one clock reading:
    // the answer time itself when it is the sooner).
    Due dueFrom(Due due, std::chrono::milliseconds* given) const;
    // Ends it at once: after a missed answer it may be hung.
    void kill(std::chrono::milliseconds reapTime = kKilledReapTime);
    // SIGKILL, then reaped within `reapTime` or left as left_ (pid_ cleared
    // either way).
    void killAndReap(std::chrono::milliseconds reapTime);
    // Reaps left_ once it ended, waiting until `due` at the latest.
    void reapLeft(Due due);
    std::string endedWhy(const char* when);
    // Waits up to `time` for the helper to end; true once reaped with its
    // `status` when asked for (pid_ is cleared then, and when it is not ours to wait for).
    bool reapWithin(std::chrono::milliseconds time, int* status);

    std::chrono::milliseconds answerTime_ = kAnswerTime;
    pid_t pid_ = -1;
    int socket_ = -1;
    bool greeted_ = false;
    // A killed helper the kernel still held (only its parent can reap it);
    // no other is started while it is there, so there is one at most.
    pid_t left_ = -1;
    // A start with a due waited left_ out: later ones do not wait for it.
    bool leftWaited_ = false;
};

}  // namespace common
