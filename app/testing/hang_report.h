// A screenshot program that stops making progress is killed by ctest at its
// timeout, and the log then says nothing about where it stood. Armed at the
// start, this prints every thread's stack (through gdb, where the machine
// has it) and aborts well before that timeout.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace kittest {

inline void reportHangAfter(std::chrono::seconds limit) {
    std::thread([limit] {
        std::this_thread::sleep_for(limit);
        std::fprintf(stderr, "still running after %lld s: the stacks of every thread follow\n",
                     static_cast<long long>(limit.count()));
        const char* gdb = "/usr/bin/gdb";
        if (::access(gdb, X_OK) == 0) {
            std::string pid = std::to_string(::getpid());
            std::string command = "thread apply all bt";
            char* argv[] = {const_cast<char*>(gdb), const_cast<char*>("-nx"), const_cast<char*>("-batch"),
                            const_cast<char*>("-p"), pid.data(), const_cast<char*>("-ex"), command.data(), nullptr};
            pid_t child = -1;
            if (::posix_spawn(&child, gdb, nullptr, nullptr, argv, environ) == 0) {
                int status = 0;
                ::waitpid(child, &status, 0);
            }
        } else {
            std::fprintf(stderr, "(no %s on this machine)\n", gdb);
        }
        std::abort();
    }).detach();
}

}  // namespace kittest
