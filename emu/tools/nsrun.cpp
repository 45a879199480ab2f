// boardemu-nsrun COMMAND [ARG...]
// Runs the command in private network, IPC and mount namespaces (private
// /dev/shm and /dev/mqueue, loopback up) and exits with its status.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "emu/isolate.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: boardemu-nsrun COMMAND [ARG...]\n");
        return 2;
    }
    if (int err = emu::isolateProcess()) {
        std::fprintf(stderr, "boardemu-nsrun: cannot isolate: %s\n", std::strerror(err));
        return 125;
    }
    pid_t pid = ::fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "boardemu-nsrun: %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
