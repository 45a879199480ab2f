// Message queues are charged to their creator's user, and all of root's
// queues on the machine share one quota (RLIMIT_MSGQUEUE, 800 KiB: ten
// queues of the default 10 x 8192 bytes), which no test process can raise.
// Tests of other programs run as root beside these, so these tests keep
// their queues small: in the test's private IPC namespace (and only there)
// new queues hold 4 messages of 4096 bytes, ample for the tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace boardlink::testing {

inline constexpr long kTestMessageSize = 4096;
inline constexpr long kTestQueueDepth = 4;

// True only inside the namespaces of boardemu-nsrun, which names its IPC
// namespace (other processes' namespaces may be hidden by a sandbox).
inline bool privateIpcNamespace() {
    const char* marked = std::getenv("BOARDEMU_PRIVATE_IPC_NS");
    struct stat self {};
    return marked && ::stat("/proc/self/ns/ipc", &self) == 0 && std::to_string(self.st_ino) == marked;
}

inline long queueSetting(const char* name) {
    std::ifstream in(std::string("/proc/sys/fs/mqueue/") + name);
    long value = 0;
    in >> value;
    return value;
}

inline void useSmallQueues() {
    if (!privateIpcNamespace()) return;
    std::ofstream("/proc/sys/fs/mqueue/msgsize_default") << kTestMessageSize << "\n";
    std::ofstream("/proc/sys/fs/mqueue/msg_default") << kTestQueueDepth << "\n";
}

// What one queue of the namespace's default attributes costs its user (the
// messages and the kernel's bookkeeping of about 96 bytes a message).
inline long defaultQueueCost() { return queueSetting("msg_default") * (queueSetting("msgsize_default") + 96); }

// A user that only this test process runs as (`n`, 0 to 9, tells its users
// apart): a user's queues count against one quota machine-wide, so with a
// fixed uid the same test of another test run on this machine would take
// part of the room a test measures out.
inline uid_t userOfThisProcess(int n) { return 1000000 + static_cast<uid_t>(::getpid()) * 10 + static_cast<uid_t>(n); }

}  // namespace boardlink::testing
