#include "common/schema_helper_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <thread>

#include <QtGlobal>

#include "common/schema_library.h"

extern char** environ;

namespace common {

namespace {
// waitpid's answer for `pid` by `due` at the latest: its pid once reaped,
// -1 when it is not ours to wait for, 0 while it has not ended.
pid_t waitUntil(pid_t pid, std::chrono::steady_clock::time_point due, int* status) {
    for (;;) {
        const pid_t done = ::waitpid(pid, status, WNOHANG);
        const auto now = std::chrono::steady_clock::now();
        if (done != 0 || now >= due) return done;
        // No later than its time: a caller's due holds it.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(10), due - now));
    }
}

int msUntil(std::chrono::steady_clock::time_point due) {
    const auto now = std::chrono::steady_clock::now();
    if (due <= now) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
    return static_cast<int>(std::min<long long>(left.count(), 60000));
}
}  // namespace

bool SchemaHelperProcess::start(const std::string& program, std::string* why, Due due) {
    stop();
    // One killed earlier that the kernel still holds: another would most
    // likely be held by the same wait, each with its memory. A caller with
    // a due waits for its end (a busy board takes seconds to let a killed
    // process go), as long as for an answer at most; one without is not
    // held by it, nor is any once one has waited that out (a hung disk:
    // each save would wait again, and the program's end behind them).
    std::chrono::milliseconds given{};
    reapLeft(due == Due::max() || leftWaited_ ? Due::min() : dueFrom(due, &given));
    if (left_ > 0) {
        if (due != Due::max()) leftWaited_ = true;
        *why = std::string(kSchemaHelperProgram) + " killed earlier (pid " + std::to_string(left_) +
               ") is still held in a wait in the kernel (a hung disk or mount): no other is started until it ends";
        return false;
    }
    int pair[2];
    // Both ends close on exec: the child's is put on its standard input and
    // output (which clears that there), so no other child of this program
    // holds the helper's input open and keeps it from seeing the end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        *why = std::string("no socket for ") + kSchemaHelperProgram + ": " + std::strerror(errno);
        return false;
    }
    const int child = pair[1];
    // The child reads and writes blocking.
    const int flags = ::fcntl(child, F_GETFL);
    if (flags >= 0) ::fcntl(child, F_SETFL, flags & ~O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, child, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child, STDOUT_FILENO);
    // Nothing else of this program's: a descriptor opened without
    // close-on-exec (a library's, another thread's at this moment) would
    // otherwise stay open there, a lock on it held, for the helper's life.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // No signal of this program's threads stays blocked or ignored there:
    // the helper ends on SIGPIPE when its parent is gone.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(child);
    if (error != 0) {
        ::close(pair[0]);
        *why = "cannot start " + program + ": " + std::strerror(error);
        return false;
    }
    pid_ = pid;
    socket_ = pair[0];
    greeted_ = false;
    return true;
}

bool SchemaHelperProcess::alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return true;
    // Ended (or not ours to wait for any more): let the socket go.
    pid_ = -1;
    stop();
    return false;
}

bool SchemaHelperProcess::reapWithin(std::chrono::milliseconds time, int* status) {
    const pid_t done = waitUntil(pid_, std::chrono::steady_clock::now() + time, status);
    if (done == 0) return false;
    // Ended, or not ours to wait for any more.
    pid_ = -1;
    return done > 0;
}

std::string SchemaHelperProcess::endedWhy(const char* when) {
    std::string why = std::string(kSchemaHelperProgram) + " ended " + when;
    int status = 0;
    // It closed its end: it is ending, and then reaped within moments with
    // its status (a kill by someone else's hand included), or it means to
    // go on without its input. Either way the kill and its reap follow
    // within the kill's bound, which the caller's due holds.
    if (pid_ > 0 && reapWithin(kEndingReapTime, &status)) {
        if (WIFEXITED(status)) why += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        if (WIFSIGNALED(status)) why += " (signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    kill(kKilledReapTime - kEndingReapTime);
    return why;
}

SchemaHelperProcess::Due SchemaHelperProcess::dueFrom(Due due, std::chrono::milliseconds* given) const {
    const auto now = std::chrono::steady_clock::now();
    // A caller's due holds the kill of a helper that missed its answer too.
    if (due != Due::max()) due = due < Due::min() + kKilledReapTime ? Due::min() : due - kKilledReapTime;
    const Due own = now + answerTime_;
    if (own <= due) {
        *given = answerTime_;
        return own;
    }
    *given = due <= now ? std::chrono::milliseconds(0) : std::chrono::round<std::chrono::milliseconds>(due - now);
    return due;
}

int SchemaHelperProcess::receiveAnswer(Due due, std::chrono::milliseconds given, std::string* why) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::recv(socket_, &byte, 1, 0);
        if (n == 1) return byte;
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        pollfd p{socket_, POLLIN, 0};
        const int wait = msUntil(due);
        if (wait == 0 || ::poll(&p, 1, wait) == 0) {
            *why = std::string(kSchemaHelperProgram) + " gave no answer within " + std::to_string(given.count()) +
                   " ms";
            return -2;
        }
    }
}

bool SchemaHelperProcess::ready(std::string* why, Due due) {
    if (pid_ <= 0 || socket_ < 0) {
        *why = std::string(kSchemaHelperProgram) + " is not running";
        return false;
    }
    if (greeted_) return true;
    std::chrono::milliseconds given{};
    const Due greetingDue = dueFrom(due, &given);
    const int answer = receiveAnswer(greetingDue, given, why);
    if (answer == kSchemaValid) {
        greeted_ = true;
        return true;
    }
    if (answer == -1) {
        *why = endedWhy("at its start");
        return false;
    }
    if (answer >= 0)
        *why = std::string(kSchemaHelperProgram) + " could not start xerces-c (answer " + std::to_string(answer) + ")";
    // Hung, or (xerces-c not started) of no use: killed at once either way,
    // not given an idle helper's time to end.
    kill();
    return false;
}

bool SchemaHelperProcess::sendAll(const void* data, std::size_t size, std::chrono::steady_clock::time_point due) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(socket_, at, size, MSG_NOSIGNAL);
        if (n > 0) {
            at += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        pollfd p{socket_, POLLOUT, 0};
        const int wait = msUntil(due);
        if (wait == 0 || ::poll(&p, 1, wait) <= 0) return false;
    }
    return true;
}

int SchemaHelperProcess::check(const char* schemaFile, const char* document, std::size_t size, std::string* why,
                               Due callerDue) {
    const std::size_t nameSize = std::strlen(schemaFile);
    if (nameSize == 0 || nameSize > kSchemaHelperNameMax || size > kSchemaHelperDocumentMax) return kSchemaUnavailable;
    if (!ready(why, callerDue)) return -1;
    std::chrono::milliseconds given{};
    const Due due = dueFrom(callerDue, &given);
    const std::uint32_t name32 = static_cast<std::uint32_t>(nameSize);
    const std::uint64_t document64 = size;
    if (!sendAll(&name32, sizeof name32, due) || !sendAll(&document64, sizeof document64, due) ||
        !sendAll(schemaFile, nameSize, due) || !sendAll(document, size, due)) {
        if (msUntil(due) == 0) {
            *why = std::string(kSchemaHelperProgram) + " took no check within " + std::to_string(given.count()) +
                   " ms";
            kill();
        } else {
            *why = endedWhy("before it took the check");
        }
        return -1;
    }
    const int answer = receiveAnswer(due, given, why);
    if (answer == -1) *why = endedWhy("during a check");
    if (answer < 0) {
        kill();
        return -1;
    }
    if (answer != kSchemaValid && answer != kSchemaInvalid && answer != kSchemaUnavailable &&
        answer != kSchemaNotStarted) {
        // Out of step with the protocol: nothing it says is a verdict now.
        *why = std::string(kSchemaHelperProgram) + " answered " + std::to_string(answer) + ", which is no verdict";
        kill();
        return -1;
    }
    return answer;
}

void SchemaHelperProcess::kill(std::chrono::milliseconds reapTime) {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    greeted_ = false;
    if (pid_ > 0) killAndReap(reapTime);
}

void SchemaHelperProcess::stop() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    greeted_ = false;
    // At the end of its input it stops xerces-c and exits (in about 50 ms):
    // give it the kill's bound. The idle closer stops it holding the checks'
    // mutex, so a save waits for this: with the kill, 1 s at most.
    if (pid_ <= 0 || reapWithin(kKilledReapTime, nullptr) || pid_ <= 0) return;
    killAndReap(kKilledReapTime);
}

void SchemaHelperProcess::killAndReap(std::chrono::milliseconds reapTime) {
    const pid_t pid = pid_;
    ::kill(pid, SIGKILL);
    // A killed process ends at once, unless the kernel holds it in a wait
    // no signal cuts (disk sleep: a hung or slow disk or mount). Its caller
    // may be a window's thread: such a one is not waited for. It keeps its
    // memory until the kernel lets it end; no other is started meanwhile,
    // and the next start after its end reaps it.
    // (Not ours to wait for any more clears pid_ too: nothing to leave.)
    if (reapWithin(reapTime, nullptr) || pid_ <= 0) return;
    qWarning("%s (pid %d) had not ended %lld ms after it was killed (a wait in the kernel, such as a hung disk or "
             "mount): left to end on its own",
             kSchemaHelperProgram, static_cast<int>(pid), static_cast<long long>(reapTime.count()));
    left_ = pid;
    leftWaited_ = false;
    pid_ = -1;
}

void SchemaHelperProcess::reapLeft(Due due) {
    if (left_ > 0 && waitUntil(left_, due, nullptr) != 0) left_ = -1;
}

}  // namespace common
