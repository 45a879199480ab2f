// A program on libboardio.so for the board lock's tests. Another process
// holds the lock until DONE exists; here one thread waits for it in a
// locked export (HwmSetWdtConfigData), and then, by MODE:
//   cancel-waiting  that thread is cancelled in its wait;
//   cancel-queued   a second thread, queued behind it in the process, is
//                   cancelled;
//   fork            the process forks (the child does the last call).
// Then DONE is made and one more locked call is timed:
//   lock_client MODE LOG DONE   prints "result=R took=MS" for that call.
// LOG is the board log's file (debug lines kept): the threads' lines there
// tell where they wait.
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "boardio/boardio.h"

namespace {

std::string logFile;

bool logHas(const std::string& text) {
    std::ifstream in(logFile);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// Until the line is in the log, then a moment for the thread to get from
// its line into the wait that follows it.
bool reached(const std::string& line) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!logHas(line)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
}

void* store(void*) {
    HwmSetWdtConfigData(1, 0, 60, 30);
    return nullptr;
}

void* read(void*) {
    int sw = 0, directions = 0, levels = 0, disable = 0;
    HwmGetGpioConfigData(&sw, &directions, &levels, &disable);
    return nullptr;
}

void timedCall() {
    auto start = std::chrono::steady_clock::now();
    int r = HwmSetWdtConfigData(1, 0, 60, 30);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("result=%d took=%lld\n", r, static_cast<long long>(ms.count()));
    std::fflush(stdout);
}

bool cancelled(pthread_t thread) {
    void* end = nullptr;
    return ::pthread_cancel(thread) == 0 && ::pthread_join(thread, &end) == 0 && end == PTHREAD_CANCELED;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    logFile = argv[2];
    const std::string done = argv[3];

    pthread_t waiter;
    if (::pthread_create(&waiter, nullptr, store, nullptr) != 0) return 3;
    if (!reached("HwmSetWdtConfigData : Continue to wait mutex for 2 times")) return 4;
    bool waiterEnded = false;
    if (mode == "cancel-waiting") {
        if (!cancelled(waiter)) return 5;
        waiterEnded = true;
    } else if (mode == "cancel-queued") {
        pthread_t queued;
        if (::pthread_create(&queued, nullptr, read, nullptr) != 0) return 3;
        if (!reached("HwmGetGpioConfigData : Try to wait for mutex")) return 4;
        if (!cancelled(queued)) return 5;
    } else if (mode == "fork") {
        pid_t child = ::fork();
        if (child < 0) return 6;
        if (child == 0) {
            timedCall();
            ::_exit(0);
        }
        std::ofstream(done) << "done\n";
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 7;
        ::pthread_join(waiter, nullptr);
        return 0;
    } else {
        return 2;
    }
    std::ofstream(done) << "done\n";
    timedCall();
    if (!waiterEnded) ::pthread_join(waiter, nullptr);
    return 0;
}
