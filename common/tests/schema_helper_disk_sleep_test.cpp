// A killed helper that the kernel holds in disk sleep (a hung disk or
// mount) cannot be reaped until that wait ends. The check that killed it
// must not wait for that: its caller may be panelapp's window.
//
// Disk sleep, for real: the helper reads a file of a FUSE mount whose
// server took the request and never answers. The kernel then waits for the
// answer without heeding SIGKILL. The mount is made in a child process in a
// mount namespace of its own, so nothing of it is seen outside.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/schema_helper_process.h"

namespace {

// The process's state letter (R, S, D, Z ...), or '?' when it is gone.
char stateOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return '?';
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end > 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
}

ino_t mountNamespace() {
    struct stat st{};
    return ::stat("/proc/self/ns/mnt", &st) == 0 ? st.st_ino : 0;
}

// One request of the kernel, read whole (within 10 s). Its header, or an
// opcode of 0 when none came.
fuse_in_header readRequest(int fuse) {
    static char buffer[FUSE_MIN_READ_BUFFER + 65536];
    fuse_in_header header{};
    pollfd p{fuse, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return header;
    if (::read(fuse, buffer, sizeof buffer) < static_cast<ssize_t>(sizeof header)) return header;
    std::memcpy(&header, buffer, sizeof header);
    return header;
}

// In the child: mounts the file system, starts the helper on it, and checks
// as panelapp would once the helper is in its read. What it saw goes to
// `out` as one line; returns the exit status (77: no FUSE here).
int killInDiskSleep(const std::string& folder, FILE* out) {
    const ino_t outside = mountNamespace();
    if (::unshare(CLONE_NEWNS) != 0 || mountNamespace() == outside || outside == 0) return 2;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 3;
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) return 77;
    const std::string mnt = folder + "/mnt";
    ::mkdir(mnt.c_str(), 0700);
    const std::string options = "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("schematest", mnt.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) return 77;
    const fuse_in_header init = readRequest(fuse);
    if (init.opcode != FUSE_INIT) return 4;
    struct {
        fuse_out_header header;
        fuse_init_out body;
    } reply{};
    reply.header = {sizeof reply, 0, init.unique};
    reply.body.major = FUSE_KERNEL_VERSION;
    reply.body.minor = FUSE_KERNEL_MINOR_VERSION;
    reply.body.max_write = 4096;
    if (::write(fuse, &reply, sizeof reply) != static_cast<ssize_t>(sizeof reply)) return 5;

    // Never greets: it reads the file first, and that read never ends.
    const std::string script = folder + "/reads";
    FILE* f = std::fopen(script.c_str(), "w");
    if (!f) return 6;
    std::fprintf(f, "#!/bin/sh\nexec cat %s/list.xml\n", mnt.c_str());
    std::fclose(f);
    ::chmod(script.c_str(), 0700);
    common::SchemaHelperProcess helper;
    std::string why;
    if (!helper.start(script, &why)) return 7;
    const pid_t pid = helper.pid();
    // Its request taken and not answered: the helper waits in the kernel.
    const fuse_in_header asked = readRequest(fuse);
    if (asked.opcode == 0 || static_cast<pid_t>(asked.pid) != pid) return 8;

    const auto begun = std::chrono::steady_clock::now();
    // A caller's due of 800 ms: the answer is due 500 ms (the kill's bound)
    // before it, so the kill is within it too.
    const bool ready = helper.ready(&why, begun + std::chrono::milliseconds(800));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
    const char state = stateOf(pid);
    const std::string firstWhy = why;
    // While it is held, no other helper is started (it would be held too).
    const std::string ends = folder + "/ends";
    f = std::fopen(ends.c_str(), "w");
    if (!f) return 9;
    std::fprintf(f, "#!/bin/sh\nexit 3\n");
    std::fclose(f);
    ::chmod(ends.c_str(), 0700);
    std::string heldWhy;
    const bool startedWhileHeld = helper.start(ends, &heldWhy);
    // The disk comes back (the server goes): the helper ends, and the next
    // helper's start reaps it.
    ::close(fuse);
    char ended = '?';
    for (int i = 0; i < 500 && (ended = stateOf(pid)) != 'Z'; ++i) ::usleep(10000);
    if (!helper.start(ends, &why)) return 10;
    helper.ready(&why);
    const char afterStart = stateOf(pid);
    std::fprintf(out, "ready=%d took=%lld state=%c helper=%d ended=%c next=%c held=%d why=%s|%s\n", ready ? 1 : 0,
                 static_cast<long long>(took), state, static_cast<int>(pid), ended, afterStart,
                 startedWhileHeld ? 1 : 0, firstWhy.c_str(), heldWhy.c_str());
    std::fflush(out);
    ::umount2(mnt.c_str(), MNT_DETACH);
    return 0;
}

TEST(SchemaHelperDiskSleep, AKilledHelperTheKernelHoldsIsNotWaitedFor) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, for a mount namespace and a FUSE mount";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe[0]);
        // An unbounded wait for the killed helper holds this child until the
        // alarm ends it (and the FUSE server with it, which lets the helper go).
        ::alarm(15);
        FILE* out = ::fdopen(pipe[1], "w");
        ::_exit(out ? killInDiskSleep(dir.path().toStdString(), out) : 1);
    }
    ::close(pipe[1]);
    std::string seen;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0) seen.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the check waited for the killed helper until the test's alarm; saw: " << seen;
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no FUSE on this machine (/dev/fuse or a fuse mount refused)";
    ASSERT_EQ(WEXITSTATUS(status), 0) << seen;

    int ready = -1, helper = -1;
    long long took = -1;
    int held = -1;
    char state = '?', ended = '?', next = '?';
    ASSERT_EQ(std::sscanf(seen.c_str(), "ready=%d took=%lld state=%c helper=%d ended=%c next=%c held=%d", &ready,
                          &took, &state, &helper, &ended, &next, &held),
              7)
        << seen;
    EXPECT_EQ(ready, 0) << seen;
    EXPECT_NE(seen.find("gave no answer within 300 ms"), std::string::npos) << seen;
    // Still in the kernel's wait when the check returned: the case is real.
    EXPECT_EQ(state, 'D') << seen;
    // Within the caller's 800 ms, the kill's bound included (with a little
    // room for a loaded machine); before, the kill's 500 ms came after them.
    EXPECT_LT(took, 800 + 250) << seen;
    // No other helper while it is held: that one would most likely be held
    // too, with its memory, at each save.
    EXPECT_EQ(held, 0) << seen;
    EXPECT_NE(seen.find("is still held in a wait in the kernel"), std::string::npos) << seen;
    // Once the kernel let it end, nothing waited for it until the next
    // helper's start, which reaped it.
    EXPECT_EQ(ended, 'Z') << seen;
    EXPECT_EQ(next, '?') << seen;
}

}  // namespace
