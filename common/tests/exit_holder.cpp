// exit_holder PID MS: keeps process PID, once it has ended, from its parent
// (as the kernel does with a killed process a busy board takes seconds to
// let go, or one in disk sleep): it traces PID, which its parent then
// cannot reap (an ended tracee is its tracer's to see first). Prints "held"
// once tracing; when its standard input ends it waits MS more and exits,
// and PID's end goes to its parent.
#include <sys/ptrace.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: exit_holder PID MS\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    // Seized, not attached: it is not stopped, and an exec is no stop.
    if (pid <= 0 || ::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "exit_holder: cannot trace %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    // Its exit lets PID go: an ended tracee goes to its parent.
    return 0;
}
