// A tiny program for the process and namespace tests.
//   ns_probe args A B ...     prints each argument on its own line
//   ns_probe claim NAME PORT  takes semaphore NAME exclusively and binds UDP
//                             127.0.0.1:PORT; 0 when both worked
//   ns_probe exit N           exits with N
//   ns_probe sleep SECONDS    sleeps
//   ns_probe stderr TEXT      prints TEXT on stdout and "err:" TEXT on stderr
//   ns_probe pid              prints its pid and the number of processes in /proc
//   ns_probe hostname         prints the host name
//   ns_probe leave-queue NAME creates queue NAME and leaves it; a child that
//                             stays 60 s in the namespaces keeps them alive
//                             and its pid is printed
#include <arpa/inet.h>
#include <fcntl.h>
#include <mqueue.h>
#include <netinet/in.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    std::string mode = argv[1];
    if (mode == "args") {
        for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
        return 0;
    }
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "sleep" && argc > 2) {
        ::sleep(static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    if (mode == "stderr" && argc > 2) {
        std::printf("%s\n", argv[2]);
        std::fflush(stdout);
        std::fprintf(stderr, "err:%s\n", argv[2]);
        return 0;
    }
    if (mode == "pid") {
        int count = 0;
        if (DIR* d = ::opendir("/proc")) {
            while (dirent* e = ::readdir(d))
                if (e->d_name[0] >= '1' && e->d_name[0] <= '9') ++count;
            ::closedir(d);
        }
        std::printf("%d %d\n", static_cast<int>(::getpid()), count);
        return 0;
    }
    if (mode == "hostname") {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        std::printf("%s\n", name);
        return 0;
    }
    if (mode == "leave-queue" && argc > 2) {
        mq_attr attr{};
        attr.mq_maxmsg = 1;
        attr.mq_msgsize = 64;
        mqd_t q = ::mq_open(argv[2], O_RDWR | O_CREAT, 0600, &attr);
        if (q == static_cast<mqd_t>(-1)) return 1;
        ::mq_close(q);
        pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            // Off the caller's pipes, so its read ends with our parent.
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::sleep(60);
            _exit(0);
        }
        std::printf("%d\n", static_cast<int>(child));
        return 0;
    }
    if (mode == "claim" && argc > 3) {
        sem_t* s = ::sem_open(argv[2], O_CREAT | O_EXCL, 0600, 1);
        if (s == SEM_FAILED) return 1;
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[3])));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::sem_unlink(argv[2]);
        return rc == 0 ? 0 : 2;
    }
    return 100;
}
