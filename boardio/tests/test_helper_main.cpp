// A second process for the tests, running on the board named by
// BOARDEMU_TREE:
//   hold-lock MARKER RELEASED
//       takes the board lock and closes the board clock to writers (a
//       waiter's virtual sleep then blocks), writes MARKER, waits until an
//       operation has logged its first wait, releases the lock, writes the
//       clock offset (ns) at release to RELEASED and opens the clock again:
//       the waiter's next try finds the lock free, with no race on time.
//   hold-until MARKER DONE
//       takes the board lock, writes MARKER and holds it until DONE exists.
//   busy-until DONE COUNT
//       until DONE exists: takes the board lock, writes the number of the
//       hold to COUNT (whole, by a rename: a reader never sees it empty),
//       holds it 250 ms and gives it back, taking it again at once (an
//       operation that calls a slow tool again and again).
//   log-at-exit
//       writes a line, then tries to write another after the log was
//       released at exit, having removed the log file first.
//   log-then-exit | log-then-crash
//       at the default level writes an info line, then returns from main
//       (exit handlers run) or writes an error line and aborts.
//   lock-as UID
//       as user UID: takes and releases the board lock (0), 7 when it is
//       refused with "Cannot create semaphore".
//   ec-record-as UID
//       as user UID: writes the watchdog record; the errno value, 0 done.
//   set-wake FREQ DOW HOUR MINUTE SECOND
//       sets the power-on wake (one schedule operation); the exit status
//       is its result plus 10.
//   read-fan-mode MARKER
//       writes MARKER, then reads the firmware's fan mode in one firmware
//       operation; 0 when read.
//   kyb-wake
//       the first use of the process on a Kyb-EC board: initialises the
//       library and sets the power-on wake; the result plus 10.
//   operations COUNT TIMES
//       TIMES firmware operations of 100 ms each, one after another, each
//       asked again at once after the last (a program writing curves in a
//       loop); writes the number of those ended to COUNT at the end of
//       each, inside it (whole, by a rename).
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "boardio/boardio.h"
#include "config/log.h"
#include "core/cmutex.h"
#include "core/firmware_operation.h"
#include "fwsetup/wmi_control.h"
#include "schedule/locked_schedule.h"
#include "emu/board.h"
#include "platform/host.h"
#include "watchdog/ec_wdt_record.h"

namespace {

bool waitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

int holdLock(const char* marker, const char* released) {
    auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    if (!board) return 2;
    boardio::CMutex lock("HolderOperation");
    if (lock.lock() != 0) return 3;
    int clock = ::open((board->stateDir() + "/clock").c_str(), O_RDWR | O_CLOEXEC);
    if (clock < 0 || ::flock(clock, LOCK_EX) != 0) return 4;
    std::ofstream(marker) << "held\n";
    bool waited = waitFor([&] {
        auto log = board->readFile("/var/log/brivanta/log.txt");
        return log && log->find(" : Continue to wait mutex for 2 times ") != std::string::npos;
    });
    if (!waited) return 5;
    char text[128] = {};
    ssize_t n = ::pread(clock, text, sizeof text - 1, 0);
    lock.unlock();
    std::ofstream(released) << std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
    ::flock(clock, LOCK_UN);
    ::close(clock);
    return 0;
}

int holdUntil(const char* marker, const char* done) {
    boardio::CMutex lock("HolderOperation");
    if (lock.lock() != 0) return 3;
    std::ofstream(marker) << "held\n";
    bool finished = waitFor([&] { return static_cast<bool>(std::ifstream(done)); });
    lock.unlock();
    return finished ? 0 : 5;
}

int busyUntil(const char* done, const char* count) {
    for (int hold = 1; !std::ifstream(done); ++hold) {
        boardio::CMutex lock("BusyOperation");
        if (lock.lock() != 0) return 3;
        const std::string draft = std::string(count) + ".draft";
        std::ofstream(draft) << hold << "\n";
        if (std::rename(draft.c_str(), count) != 0) return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        lock.unlock();
    }
    return 0;
}

// The board is taken while still root: the test's tree is not open to others.
bool becomeUser(const char* text) {
    platform::host();
    // The other user cannot write the board's log: its fallback below the
    // working directory has to stay in the board tree.
    const char* tree = std::getenv(emu::kTreeEnv);
    if (!tree || ::chdir(tree) != 0) return false;
    auto uid = static_cast<uid_t>(std::strtoul(text, nullptr, 10));
    return ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

int lockAs(const char* uid) {
    if (!becomeUser(uid)) return 2;
    try {
        boardio::CMutex lock("OtherUser");
        if (lock.lock(0, 1) != 0) return 3;
        lock.unlock();
        return 0;
    } catch (const std::runtime_error& e) {
        return std::strcmp(e.what(), "Cannot create semaphore") == 0 ? 7 : 4;
    }
}

int ecRecordAs(const char* uid) {
    if (!becomeUser(uid)) return 2;
    return boardio::ecwdt::writeRecord(static_cast<int64_t>(std::time(nullptr)));
}

int setWake(char** a) {
    auto n = [&](int i) { return static_cast<int>(std::strtol(a[i], nullptr, 10)); };
    return 10 + powerscheduletask::LockedPowerScheduleSet(1, n(0), 0, n(1), n(2), n(3), n(4), false);
}

int readFanMode(const char* marker) {
    boardio::wmicontrol::WmiControl::getInstance();  // its unlock call first
    std::ofstream(marker) << "reading\n";
    boardio::FirmwareOperation op("ReadFanMode");
    int mode = -1;
    return op.Execute([&] { return boardio::wmicontrol::WmiControl::getInstance().GetTeskFanMode(&mode); }) == 1 ? 0
                                                                                                                 : 1;
}

int operations(const std::string& count, const char* times) {
    const long n = std::strtol(times, nullptr, 10);
    for (long i = 1; i <= n; ++i) {
        boardio::FirmwareOperation op("Loop");
        if (!op.held()) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream(count + ".new") << i << "\n";
        std::rename((count + ".new").c_str(), count.c_str());
    }
    return 0;
}

int kybWake() {
    if (InitTeskIoLib_KYB_EC() != 1) return 2;
    const int result = SetDevicePowerSchedule(1, 3, 0, 5, 18, 30, 5, false);
    UninitTeskIoLib();
    return 10 + result;
}

void lateLine() {
    platform::host().unlink("/var/log/brivanta/log.txt");
    boardio::Log_Error("Late", "a line after the log was released");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "hold-lock") == 0) return holdLock(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "hold-until") == 0) return holdUntil(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "busy-until") == 0) return busyUntil(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "lock-as") == 0) return lockAs(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "ec-record-as") == 0) return ecRecordAs(argv[2]);
    if (argc == 7 && std::strcmp(argv[1], "set-wake") == 0) return setWake(argv + 2);
    if (argc == 3 && std::strcmp(argv[1], "read-fan-mode") == 0) return readFanMode(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "operations") == 0) return operations(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "kyb-wake") == 0) return kybWake();
    if (argc == 2 && std::strcmp(argv[1], "log-then-exit") == 0) {
        boardio::logConfig().level = 1;
        boardio::Log_Info("Ending", "an info line before the exit");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "log-then-crash") == 0) {
        boardio::logConfig().level = 1;
        boardio::Log_Info("Ending", "an info line before the crash");
        boardio::Log_Error("Ending", "an error line before the crash");
        std::abort();
    }
    if (argc == 2 && std::strcmp(argv[1], "log-at-exit") == 0) {
        // Registered before the log's own exit handler, so it runs after it.
        std::atexit(lateLine);
        boardio::Log_Info("Early", "a line while running");
        return 0;
    }
    return 1;
}
