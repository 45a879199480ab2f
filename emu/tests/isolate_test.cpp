#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "board_fixture.h"
#include "platform/process.h"

namespace {

// The host holds a semaphore name and a UDP port; two isolated children can
// each take the same name and port at the same time.
TEST(NamespaceHelper, IsolatesSemaphoreNamesAndPorts) {
    // Name and port are this process's own, so parallel runs never meet.
    const std::string nameText = "/boardemu-isolation-probe-" + std::to_string(getpid());
    const char* name = nameText.c_str();
    sem_unlink(name);
    sem_t* held = sem_open(name, O_CREAT | O_EXCL, 0600, 1);
    ASSERT_NE(held, SEM_FAILED);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;  // any free port; the children then take the same one
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const int port = ntohs(a.sin_port);

    // Without the helper the probe collides with what the host holds.
    auto plain = platform::spawnAndCapture({EMU_NS_PROBE, "claim", name, std::to_string(port)}, {});
    EXPECT_EQ(plain.exitCode, 1);

    for (int i = 0; i < 2; ++i) {
        auto r = platform::spawnAndCapture(
            {emu::testing::nsrunPath(), EMU_NS_PROBE, "claim", name, std::to_string(port)}, {});
        EXPECT_TRUE(r.exited) << r.errorOutput;
        EXPECT_EQ(r.exitCode, 0) << r.errorOutput;
    }
    close(fd);
    sem_close(held);
    sem_unlink(name);
}

}  // namespace

namespace {

TEST(NamespaceHelper, PidNamespaceShowsOnlyTheRunsProcesses) {
    auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), "--pid", EMU_NS_PROBE, "pid"}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    // The helper's init is 1, the command 2, and nothing else is visible.
    EXPECT_EQ(r.output, "2 2\n");

    auto plain = platform::spawnAndCapture({emu::testing::nsrunPath(), EMU_NS_PROBE, "pid"}, {});
    ASSERT_TRUE(plain.ok()) << plain.errorOutput;
    EXPECT_NE(plain.output, "2 2\n");
}

TEST(NamespaceHelper, HostNameStaysInside) {
    char before[256] = {};
    ASSERT_EQ(gethostname(before, sizeof before - 1), 0);
    auto r = platform::spawnAndCapture(
        {emu::testing::nsrunPath(), "--hostname", "emu-box-a", "--", EMU_NS_PROBE, "hostname"}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    EXPECT_EQ(r.output, "emu-box-a\n");
    char after[256] = {};
    ASSERT_EQ(gethostname(after, sizeof after - 1), 0);
    EXPECT_STREQ(before, after);

    auto bad = platform::spawnAndCapture({emu::testing::nsrunPath(), "--bogus", EMU_NS_PROBE, "pid"}, {});
    EXPECT_EQ(bad.exitCode, 2);
}

// A queue the command leaves is removed as the helper ends (the kernel would
// free a dead namespace's queues only some time later), even while a
// process of the run still holds the namespace.
TEST(NamespaceHelper, RemovesTheQueuesTheCommandLeft) {
    auto r = platform::spawnAndCapture({emu::testing::nsrunPath(), EMU_NS_PROBE, "leave-queue", "/left-behind"}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    const pid_t stayer = std::stoi(r.output);
    const std::string queues = "/proc/" + std::to_string(stayer) + "/root/dev/mqueue";
    EXPECT_EQ(access(queues.c_str(), F_OK), 0) << "the run's namespace is gone: nothing was shown";
    EXPECT_NE(access((queues + "/left-behind").c_str(), F_OK), 0);
    kill(stayer, SIGKILL);
}

// SIGTERM to the helper reaches the command through the namespace's init,
// even when sent the instant the helper starts.
TEST(NamespaceHelper, TerminationReachesTheCommand) {
    for (int round = 0; round < 3; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string nsrun = emu::testing::nsrunPath();
            execl(nsrun.c_str(), nsrun.c_str(), "--pid", EMU_NS_PROBE, "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (round > 0) usleep(200000 * round);  // also once the command surely runs
        kill(pid, SIGTERM);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 200 && done == 0; ++i) {  // at most 20 s, far below the sleep
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) usleep(100000);
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_EQ(done, pid) << "the helper kept running after SIGTERM";
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        }
    }
}

}  // namespace
