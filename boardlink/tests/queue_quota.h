// Message queues are charged to their creator's user, and all of root's
// queues on the machine share one quota (RLIMIT_MSGQUEUE, 800 KiB: ten
// queues of the default 10 x 8192 bytes), which no test process can raise.
// Tests of other programs run as root beside these, so these tests keep
// their queues small: in the test's private IPC namespace (and only there)
// new queues hold 4 messages of 4096 bytes, ample for the tests.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace boardlink::testing {

inline constexpr long kTestMessageSize = 4096;
inline constexpr long kTestQueueDepth = 4;

inline bool privateIpcNamespace() {
    struct stat self {}, init {};
    return ::stat("/proc/self/ns/ipc", &self) == 0 && ::stat("/proc/1/ns/ipc", &init) == 0 && self.st_ino != init.st_ino;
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
inline long defaultQueueCost() {
    return queueSetting("msg_default") * (queueSetting("msgsize_default") + 96);
}

}  // namespace boardlink::testing
