// A second process for the tests, running on the board named by
// BOARDEMU_TREE:
//   hold-lock MARKER RELEASED SECONDS
//       takes the board lock, writes MARKER, holds the lock until the
//       board's virtual clock has moved on SECONDS seconds, releases it and
//       writes the clock offset (ns) at release to RELEASED.
//   log-at-exit
//       writes a line, then tries to write another after the log was
//       released at exit, having removed the log file first.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "config/log.h"
#include "core/cmutex.h"
#include "emu/board.h"
#include "platform/host.h"

namespace {

int holdLock(const char* marker, const char* released, long long seconds) {
    auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    if (!board) return 2;
    boardio::CMutex lock("HolderOperation");
    if (lock.lock() != 0) return 3;
    long long start = board->clockOffsetNs();
    std::ofstream(marker) << "held\n";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (board->clockOffsetNs() - start < seconds * 1000000000LL) {
        if (std::chrono::steady_clock::now() > deadline) return 4;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    lock.unlock();
    std::ofstream(released) << board->clockOffsetNs() << "\n";
    return 0;
}

void lateLine() {
    platform::host().unlink("/var/log/brivanta/log.txt");
    boardio::Log_Error("Late", "a line after the log was released");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "hold-lock") == 0) return holdLock(argv[2], argv[3], std::atoll(argv[4]));
    if (argc == 2 && std::strcmp(argv[1], "log-at-exit") == 0) {
        // Registered before the log's own exit handler, so it runs after it.
        std::atexit(lateLine);
        boardio::Log_Info("Early", "a line while running");
        return 0;
    }
    return 1;
}
