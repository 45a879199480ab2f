// Runs the test helper (test_helper_main.cpp) as a second process on the
// test's board.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace boardio::testing {

// Starts the helper with these arguments; its pid, or -1.
inline pid_t startHelper(std::vector<std::string> args) {
    args.insert(args.begin(), BOARDIO_TEST_HELPER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

inline bool waitForFile(const std::string& path) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::ifstream(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The helper's exit status; -1 when it did not exit normally.
inline int exitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline int runHelper(const std::vector<std::string>& args) {
    pid_t pid = startHelper(args);
    return pid > 0 ? exitStatus(pid) : -1;
}

}  // namespace boardio::testing
