#include "emu/isolate.h"

#include <dirent.h>
#include <mqueue.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace emu {

int isolateProcess() {
    if (::unshare(CLONE_NEWNET | CLONE_NEWIPC | CLONE_NEWNS) != 0) return errno;
    // Which IPC namespace is the private one, for the programs run in it
    // (a sandbox may hide other processes' namespaces from them).
    struct stat ns {};
    if (::stat("/proc/self/ns/ipc", &ns) == 0)
        ::setenv(kPrivateIpcNamespaceEnv, std::to_string(ns.st_ino).c_str(), 1);
    if (::stat("/proc/self/ns/net", &ns) == 0)
        ::setenv(kPrivateNetNamespaceEnv, std::to_string(ns.st_ino).c_str(), 1);
    // Our mounts must not leak back to the host.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    // Named semaphores and shared memory live in /dev/shm; queues in the
    // per-IPC-namespace mqueue file system.
    if (::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) return errno;
    ::mkdir("/dev/mqueue", 01777);
    if (::mount("mqueue", "/dev/mqueue", "mqueue", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) return errno;
    // Queue memory is counted per user across every IPC namespace: the
    // queues other processes of the same user hold elsewhere must not make
    // ours fail. (Raised as far as this user may; a failure changes nothing.)
    rlimit queues{RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_MSGQUEUE, &queues) != 0 && ::getrlimit(RLIMIT_MSGQUEUE, &queues) == 0) {
        queues.rlim_cur = queues.rlim_max;
        ::setrlimit(RLIMIT_MSGQUEUE, &queues);
    }
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    int rc = ::ioctl(s, SIOCGIFFLAGS, &ifr);
    if (rc == 0) {
        ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
        rc = ::ioctl(s, SIOCSIFFLAGS, &ifr);
    }
    int err = rc == 0 ? 0 : errno;
    ::close(s);
    return err;
}

void removeLeftQueues() {
    DIR* dir = ::opendir("/dev/mqueue");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        ::mq_unlink((std::string("/") + entry->d_name).c_str());
    }
    ::closedir(dir);
}

}  // namespace emu
