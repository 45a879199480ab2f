// The process table, kill(2) and the detached start on the emulated board:
// the processes are the kernel's, a start only runs what the tree holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "board_fixture.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;
using ProcessTable = BoardTest;

bool waitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ProcessTable, ShowsThisProcess) {
    auto self = platform::processEntry(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, ::getpid());
    EXPECT_EQ(self->state, 'R');
    EXPECT_EQ(self->executable, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_FALSE(self->argv0.empty());
    // The link alone, as the watcher reads it at each listing.
    EXPECT_EQ(platform::processExecutable(::getpid()), self->executable);
    // CPU time only grows, threads summed.
    volatile unsigned long spin = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < until) spin = spin + 1;
    auto later = platform::processEntry(::getpid());
    ASSERT_TRUE(later);
    EXPECT_GT(later->cpuTicks, self->cpuTicks);

    const auto table = platform::processTable();
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](auto& a, auto& b) { return a.pid < b.pid; }));
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](auto& e) { return e.pid == ::getpid(); }));
    errno = 0;
    EXPECT_FALSE(platform::processEntry(-1));
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(platform::processExecutable(-1));
}

TEST_F(ProcessTable, KillReachesOneProcessOnly) {
    for (pid_t everyone : {0, -1, -::getpgrp()}) {
        errno = 0;
        EXPECT_EQ(platform::kill(everyone, 0), -1) << everyone;
        EXPECT_EQ(errno, EINVAL) << everyone;
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_EQ(platform::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST_F(ProcessTable, DetachedStartRunsOnlyWhatTheTreeHolds) {
    const std::string out = board().root() + "/run/started";
    board().writeFile("/usr/lib/Brivanta/tool", "#!/bin/sh\necho \"$1\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n", 0755);
    auto pid = platform::startDetached({"/usr/lib/Brivanta/tool", out});
    ASSERT_TRUE(pid);
    // Not our child: it belongs to no one here once it ends.
    errno = 0;
    EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(waitForFile(out));
    EXPECT_EQ(board().readFile("/run/started"), out + "\n");

    errno = 0;
    EXPECT_FALSE(platform::startDetached({"/usr/lib/Brivanta/missing"}));
    EXPECT_EQ(errno, ENOENT);
    board().writeFile("/usr/lib/Brivanta/plain", "not a program\n", 0644);
    errno = 0;
    EXPECT_FALSE(platform::startDetached({"/usr/lib/Brivanta/plain"}));
    EXPECT_EQ(errno, EACCES);
    // An executable that cannot be run reports the exec's error.
    board().writeFile("/usr/lib/Brivanta/broken", "#!/nonexistent/interpreter\n", 0755);
    errno = 0;
    EXPECT_FALSE(platform::startDetached({"/usr/lib/Brivanta/broken"}));
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(board().toolCalls(), (std::vector<std::vector<std::string>>{{"/usr/lib/Brivanta/tool", out},
                                                                            {"/usr/lib/Brivanta/missing"},
                                                                            {"/usr/lib/Brivanta/plain"},
                                                                            {"/usr/lib/Brivanta/broken"}}));
    EXPECT_DEATH(platform::startDetached({"/usr/bin/true"}), "detached start outside the board tree: /usr/bin/true");
}

// The desktop program runs as uid 65534: its reboot and shutdown requests
// are recorded as root's are. Each runs in a child that becomes that user
// for good (the board tree is opened to other users as the page tests do).
TEST_F(ProcessTable, RebootAndShutdownOnlyRecordWhoeverAsks) {
    const std::filesystem::path root(board().root());
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(root.parent_path().c_str(), 0711), 0);
    const std::vector<std::string> reboot{"reboot"}, shutdown{"shutdown", "-r", "+1"};
    std::vector<std::vector<std::string>> expected;
    for (const uid_t uid : {uid_t(0), uid_t(65534)}) {
        for (const auto& argv : {reboot, shutdown}) {
            SCOPED_TRACE("uid " + std::to_string(uid) + " " + argv[0]);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (uid != 0 && (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)) ::_exit(3);
                ::_exit(platform::run(argv).ok() ? 0 : 4);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            expected.push_back(argv);
        }
    }
    EXPECT_EQ(board().toolCalls(), expected);
}

}  // namespace
