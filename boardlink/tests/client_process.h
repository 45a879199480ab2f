// boardlink_test_client as a child process of a daemon test: its steps given
// as arguments, its output read line by line. Another user's client runs
// through setpriv, as an unprivileged program would be started. A held one
// is forked but waits before it starts the client, so the test knows its
// pid first (and can act on it).
#pragma once

#include <poll.h>

#include "daemon_support.h"

namespace boardlink::testing {

class ClientProcess {
public:
    explicit ClientProcess(const std::vector<std::string>& steps, uid_t uid = 0, long queueBytes = -1,
                           bool held = false) {
        int in[2], out[2], gate[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(gate, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // A client works in the board tree (its relative paths).
            const char* tree = std::getenv(emu::kTreeEnv);
            if (!tree || ::chdir(tree) != 0) ::_exit(125);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(gate[1]);
            if (held) {
                char c;
                if (::read(gate[0], &c, 1) != 1) ::_exit(125);
            }
            if (queueBytes >= 0) {
                rlimit limit{static_cast<rlim_t>(queueBytes), static_cast<rlim_t>(queueBytes)};
                ::setrlimit(RLIMIT_MSGQUEUE, &limit);
            }
            // setpriv execs the client in place: the pid stays the same.
            const std::string id = std::to_string(uid);
            std::vector<std::string> args;
            if (uid != 0) args = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
            args.push_back(BOARDLINK_TEST_CLIENT);
            args.insert(args.end(), steps.begin(), steps.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(gate[0]);
        input_ = in[1];
        output_ = out[0];
        gate_ = gate[1];
        held_ = held;
        if (!held) release();
    }
    ~ClientProcess() {
        release();
        closeInput();
        if (output_ >= 0) ::close(output_);
        kill();
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    pid_t pid() const { return pid_; }
    // A held client starts.
    void release() {
        if (gate_ < 0) return;
        // Only a held child reads the gate: one that was not held may have
        // started the client already, closing its end (a write would then
        // raise SIGPIPE in the test).
        if (held_) {
            ssize_t n = ::write(gate_, "g", 1);
            (void)n;
        }
        ::close(gate_);
        gate_ = -1;
    }
    // The next output line ("" at the end or after the patience).
    std::string line(std::chrono::milliseconds patience = kPatience) {
        auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[256];
            ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    std::vector<std::string> lines() {
        std::vector<std::string> all;
        for (std::string l = line(); !l.empty(); l = line()) all.push_back(l);
        return all;
    }
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    // Its exit status; one still running after the patience is killed (-1).
    int wait() {
        int st = 0;
        const bool ended = eventually([&] { return ::waitpid(pid_, &st, WNOHANG) == pid_; });
        if (!ended) {
            kill();
            return -1;
        }
        reaped_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    // SIGKILL and reaped.
    void kill() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            reaped_ = true;
        }
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int gate_ = -1;
    bool held_ = false;
    bool reaped_ = false;
    std::string buffer_;
};

}  // namespace boardlink::testing
