#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <semaphore.h>
#include <sys/socket.h>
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
