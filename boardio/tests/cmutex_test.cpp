#include "core/cmutex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "boardio_fixture.h"
#include "core/board_lock_holder.h"
#include "core/firmware_operation.h"
#include "emu/fwsetup.h"
#include "fwsetup/wmi_control.h"
#include "helper_process.h"
#include "platform/ipc.h"
#include "platform/lock_wait.h"
#include "platform/process.h"

namespace {

using boardio::CMutex;
using boardio::testing::BoardioTest;
using boardio::testing::exitStatus;
using boardio::testing::runHelper;
using boardio::testing::startHelper;
using boardio::testing::waitForFile;

constexpr uid_t kOtherUser = 4322;

class BoardLock : public BoardioTest {
protected:
    void SetUp() override {
        BoardioTest::SetUp();
        board().setVirtualSleep(true);
    }
    void TearDown() override {
        ::sem_unlink(boardio::boardLockName().c_str());
        BoardioTest::TearDown();
    }
    // The firmware's fan options, and the tool's one unlock (on first use)
    // done before a test counts its calls.
    void fanToolReady() {
        emu::fwsetup::addFanOptions(board());
        boardio::wmicontrol::WmiControl::getInstance();
    }
    // The semaphore is free: a fresh lock takes it at the first try.
    bool lockIsFree() {
        CMutex probe("Probe");
        if (probe.lock(0, 1) != 0) return false;
        probe.unlock();
        return true;
    }
    // Until the log has the line (a bound against a hang).
    bool waitForLog(const std::string& text) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!logHas(text)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Twelve clears (short tries in one wait, on a thread nothing cancels,
    // as boardctld's) beside a process that gives the lock back and takes
    // it again at once after each 250 ms hold (a worker between two slow
    // tool calls): the most holds of the busy process one clear waited
    // for, counted from the moment the clear waits in the kernel (a clear
    // kept off the processor before its wait is not a hand-off missed),
    // how many clears were seen waiting so, and how many waits the clears
    // logged.
    struct Clears {
        int mostHolds = -1;
        int seenWaiting = 0;
        int waits = -1;
        std::string failed;
    };
    // The thread waits in the kernel on a futex (the holder mark's mutex:
    // nothing else of the clear waits there): its system call, from /proc.
    static bool waitsForTheMark(pid_t tid) {
        std::ifstream in("/proc/" + std::to_string(tid) + "/syscall");
        long number = -1;
        std::string address;
        unsigned long op = 0;
        if (!(in >> number >> address >> std::hex >> op)) return false;
        const unsigned long command = op & 0x7f;  // without the private and clock flags
        return number == SYS_futex && (command == FUTEX_LOCK_PI || command == 13 /* FUTEX_LOCK_PI2 */ ||
                                       command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET);
    }
    Clears clearsBesideABusyProcess() {
        board().setVirtualSleep(false);
        board().writeFile(boardio::testing::kConfigFile, "<Config><MinLogLevel>DEBUG</MinLogLevel></Config>\n");
        clearLog();
        const std::string done = board().stateDir() + "/done";
        const std::string count = board().stateDir() + "/count";
        Clears r;
        pid_t pid = startHelper({"busy-until", done, count});
        if (pid <= 0) {
            r.failed = "the busy process did not start";
            return r;
        }
        if (!waitForFile(count)) {
            std::ofstream(done) << "done\n";
            r.failed = "the busy process never held the lock, status " + std::to_string(exitStatus(pid));
            return r;
        }
        auto holds = [&] {
            int n = -1;
            std::ifstream(count) >> n;
            return n;
        };
        int most = 0;
        for (int clear = 0; clear < 12 && r.failed.empty(); ++clear) {
            std::atomic<pid_t> tid{0};
            std::atomic<bool> finished{false};
            int taken = -1;
            int after = -1;
            std::thread clearing([&] {
                tid = static_cast<pid_t>(::syscall(SYS_gettid));
                CMutex lock("Clear");
                int previous = PTHREAD_CANCEL_ENABLE;
                ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
                taken = lock.lock(40, 200);
                ::pthread_setcancelstate(previous, nullptr);
                if (taken == 0) {
                    after = holds();
                    lock.unlock();
                }
                finished = true;
            });
            int before = -1;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!finished && std::chrono::steady_clock::now() < deadline) {
                if (tid != 0 && waitsForTheMark(tid)) {
                    before = holds();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            clearing.join();
            if (taken != 0) {
                r.failed = "clear " + std::to_string(clear) + " failed with " + std::to_string(taken);
            } else if (before >= 0) {
                ++r.seenWaiting;
                most = std::max(most, after - before);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::ofstream(done) << "done\n";
        const int status = exitStatus(pid);
        if (status != 0 && r.failed.empty()) r.failed = "the busy process ended with " + std::to_string(status);
        if (!r.failed.empty()) return r;
        const std::string log = board().readFile(boardio::testing::kLogFile).value_or("");
        int waits = 0;
        for (size_t at = 0; (at = log.find("Clear : Continue to wait mutex", at)) != std::string::npos; ++at) ++waits;
        r.mostHolds = most;
        r.waits = waits;
        return r;
    }
    // The "Continue to wait" numbers logged for an operation, in order.
    std::vector<int> waitNumbers(const std::string& op) const {
        std::vector<int> out;
        const std::string head = "[IO/CMutex] : " + op + " : Continue to wait mutex for ";
        for (const auto& m : logMessages())
            if (m.rfind(head, 0) == 0) out.push_back(std::stoi(m.substr(head.size())));
        return out;
    }
};

int calls = 0;
int returnsMinusTwo(int a, int* b) {
    ++calls;
    *b = a;
    return -2;
}
int throws() {
    ++calls;
    throw std::runtime_error("device failed");
}
int sumOfBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g, uint8_t h, uint8_t i,
               uint8_t j, uint8_t k) {
    return a + b + c + d + e + f + g + h + i + j + k;
}

TEST_F(BoardLock, ResultsPassThroughAndTheLockIsFreeOnEveryWayOut) {
    calls = 0;
    int out = 0;
    {
        CMutex lock("GetThing");
        EXPECT_EQ(lock.ExecuteWith2Param(7, &out, &returnsMinusTwo), -2);
    }
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(lockIsFree());
    {
        CMutex lock("Throwing");
        EXPECT_THROW(lock.ExecuteNoParam(&throws), std::runtime_error);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(lockIsFree());
    EXPECT_TRUE(logHas("[debug] [IO/CMutex] : GetThing : Try to wait for mutex"));
    EXPECT_TRUE(logHas("[IO/CMutex] : GetThing : Occupied mutex successully"));
    EXPECT_TRUE(logHas("[IO/CMutex] : Throwing : Mutex released"));
}

TEST_F(BoardLock, ElevenByteValuesPassTheirLowBits) {
    CMutex lock("SetFanControlManualModeByFan");
    unsigned v = 0x101;  // low eight bits: 1
    EXPECT_EQ(lock.ExecuteWithInUint10Val(v, v, v, v, v, v, v, v, v, v, 0x203u, &sumOfBytes), 13);
}

TEST_F(BoardLock, AHeldLockKeepsEveryOperationFromTheDevice) {
    CMutex holder("Holder");
    ASSERT_EQ(holder.lock(), 0);
    calls = 0;
    int out = 0;
    {
        // Another name, the same semaphore.
        CMutex waiter("Waiter");
        EXPECT_EQ(waiter.ExecuteWith2Param(1, &out, &returnsMinusTwo), 0);
        EXPECT_EQ(waiter.lock(0, 3), -1);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(logCount("Waiter : Try to wait for mutex"), 23u);
    holder.unlock();
    EXPECT_TRUE(lockIsFree());
}

// A semaphore another user left, held, would stop every board operation:
// root removes it and makes its own, any other user refuses it as it is.
TEST_F(BoardLock, AnUnsafeSemaphoreIsReplacedByRootAndRefusedByOthers) {
    const std::string name = boardio::boardLockName();
    const std::string file = platform::semaphoreFile(name);
    { CMutex create("Create"); }
    struct stat st {};
    ASSERT_EQ(platform::statSemaphore(name, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    struct Planted {
        uid_t owner;
        mode_t mode;
    };
    for (const Planted& p : {Planted{4321, 0600}, Planted{::geteuid(), 0666}, Planted{::geteuid(), 0620}}) {
        ASSERT_EQ(::sem_unlink(name.c_str()), 0);
        sem_t* held = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
        ASSERT_NE(held, SEM_FAILED);
        ::sem_close(held);
        ASSERT_EQ(::chown(file.c_str(), p.owner, p.owner), 0);
        ASSERT_EQ(::chmod(file.c_str(), p.mode), 0);

        EXPECT_EQ(runHelper({"lock-as", std::to_string(kOtherUser)}), 7) << p.owner << " " << std::oct << p.mode;
        ASSERT_EQ(platform::statSemaphore(name, &st), 0);
        EXPECT_EQ(st.st_uid, p.owner) << "left as it was";

        EXPECT_TRUE(lockIsFree()) << p.owner << " " << std::oct << p.mode;
        ASSERT_EQ(platform::statSemaphore(name, &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(logCount("Removing the unsafe semaphore"), 3u);

    // The mark beside it is treated the same way.
    const std::string holder = name + boardio::kHolderSuffix;
    ASSERT_EQ(::shm_unlink(holder.c_str()), 0);
    int fd = ::shm_open(holder.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 4321, 4321), 0);
    ::close(fd);
    ASSERT_EQ(::sem_unlink(name.c_str()), 0);
    EXPECT_TRUE(lockIsFree());
    fd = ::shm_open(holder.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// What root cannot open under the semaphore's or the mark's name (a folder,
// a link another user left there before root first made them) is moved
// aside, and the lock is made and used: it would otherwise refuse every
// board operation until someone removed it.
TEST_F(BoardLock, AFolderOrALinkUnderTheLocksNamesIsMovedAsideByRoot) {
    const std::string name = boardio::boardLockName();
    struct Case {
        const char* what;
        std::string file;
        bool folder;
    };
    const std::vector<Case> cases = {
        {"a folder as the semaphore", platform::semaphoreFile(name), true},
        {"a link as the semaphore", platform::semaphoreFile(name), false},
        {"a folder as the mark", platform::sharedMemoryFile(name + boardio::kHolderSuffix), true},
        {"a link as the mark", platform::sharedMemoryFile(name + boardio::kHolderSuffix), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::sem_unlink(name.c_str());
        ::shm_unlink((name + boardio::kHolderSuffix).c_str());
        if (c.folder) {
            ASSERT_EQ(::mkdir(c.file.c_str(), 0755), 0);
        } else {
            ASSERT_EQ(::symlink("/dev/null", c.file.c_str()), 0);
        }
        ASSERT_EQ(::lchown(c.file.c_str(), 4321, 4321), 0);
        clearLog();
        EXPECT_TRUE(lockIsFree());
        EXPECT_EQ(logCount("aside to " + c.file + ".unsafe."), 1u);
    }
}

// Root processes opening the lock at once, where another user left an
// object of theirs or a folder under its names, all end on one semaphore:
// root makes and repairs the names one process at a time, so none moves
// aside or removes an object another root process has just made, and none
// is refused. Each child opens the lock; then, with the lock held here,
// each tries it once and must find it held.
TEST_F(BoardLock, RootProcessesRepairingTheNamesAtOnceShareOneLock) {
    const std::string name = boardio::boardLockName();
    const std::string semFile = platform::semaphoreFile(name);
    const std::string markFile = platform::sharedMemoryFile(name + boardio::kHolderSuffix);
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"another user's semaphore",
         [&] {
             sem_t* sem = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 1);
             ASSERT_NE(sem, SEM_FAILED);
             ::sem_close(sem);
             ASSERT_EQ(::chown(semFile.c_str(), kOtherUser, kOtherUser), 0);
         }},
        {"another user's folder as the semaphore",
         [&] {
             ASSERT_EQ(::mkdir(semFile.c_str(), 0755), 0);
             ASSERT_EQ(::chown(semFile.c_str(), kOtherUser, kOtherUser), 0);
         }},
        {"another user's folder as the mark",
         [&] {
             ASSERT_EQ(::mkdir(markFile.c_str(), 0755), 0);
             ASSERT_EQ(::chown(markFile.c_str(), kOtherUser, kOtherUser), 0);
         }},
    };
    constexpr int kRounds = 10;
    constexpr int kRoots = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int refused = 0;
        int split = 0;
        for (int round = 0; round < kRounds; ++round) {
            ::sem_unlink(name.c_str());
            ::shm_unlink((name + boardio::kHolderSuffix).c_str());
            ::rmdir(semFile.c_str());
            ::rmdir(markFile.c_str());
            c.leave();
            // One pipe for each step: a child quick through the first
            // would otherwise take a second byte meant for another child.
            int go[2], lockNow[2], opened[2], tried[2];
            ASSERT_EQ(::pipe(go), 0);
            ASSERT_EQ(::pipe(lockNow), 0);
            ASSERT_EQ(::pipe(opened), 0);
            ASSERT_EQ(::pipe(tried), 0);
            std::vector<pid_t> children;
            for (int i = 0; i < kRoots; ++i) {
                const pid_t child = ::fork();
                if (child == 0) {
                    char byte = 0;
                    ::close(go[1]);
                    ::close(lockNow[1]);
                    if (::read(go[0], &byte, 1) != 1) _exit(2);
                    try {
                        CMutex mine("Root");
                        byte = 'o';
                        (void)!::write(opened[1], &byte, 1);
                        if (::read(lockNow[0], &byte, 1) != 1) _exit(2);
                        byte = mine.lock(0, 1) == 0 ? 't' : 'h';
                    } catch (const std::exception&) {
                        byte = 'r';
                        (void)!::write(opened[1], &byte, 1);
                    }
                    (void)!::write(tried[1], &byte, 1);
                    _exit(0);
                }
                children.push_back(child);
            }
            ::close(go[0]);
            ::close(lockNow[0]);
            ::close(opened[1]);
            ::close(tried[1]);
            const std::string start(kRoots, 'g');
            ASSERT_EQ(::write(go[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
            for (int i = 0; i < kRoots; ++i) {
                char byte = 0;
                ASSERT_EQ(::read(opened[0], &byte, 1), 1);
            }
            {
                CMutex here("Here");
                ASSERT_EQ(here.lock(0, 1), 0);
                ASSERT_EQ(::write(lockNow[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
                for (int i = 0; i < kRoots; ++i) {
                    char byte = 0;
                    ASSERT_EQ(::read(tried[0], &byte, 1), 1);
                    refused += byte == 'r';
                    split += byte == 't';
                }
                here.unlock();
            }
            for (pid_t child : children) EXPECT_EQ(exitStatus(child), 0);
            ::close(go[1]);
            ::close(lockNow[1]);
            ::close(opened[0]);
            ::close(tried[0]);
        }
        EXPECT_EQ(refused, 0) << "of " << kRounds * kRoots << " opens";
        EXPECT_EQ(split, 0) << "took the lock held here, of " << kRounds * kRoots;
    }
}

// A root process that waited for the name lock while another made the
// object does not remove that object for a failure of its own: with no file
// descriptor left its open fails, which says nothing about what lies under
// the name. Here the name is missing at its first look, so it waits for the
// name lock (held here); the object is put under the name meanwhile, and
// the process can open no more files once it has the lock.
TEST_F(BoardLock, AnOpenThatFailsForWantOfDescriptorsRemovesNothing) {
    const std::string ipc = platform::ipcName("names.nofd.queue");
    const std::string file = platform::sharedMemoryFile(ipc);
    const std::string made = file + ".made";
    ::shm_unlink(ipc.c_str());
    pthread_mutex_t* queue = boardio::openHandOffMutex(ipc);
    ASSERT_NE(queue, nullptr);
    boardio::closeHandOffMutex(queue);
    ASSERT_EQ(::rename(file.c_str(), made.c_str()), 0);
    struct stat object {};
    ASSERT_EQ(::stat(made.c_str(), &object), 0);

    const int names = platform::open(boardio::RootNameLock::kFile, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(names, 0);
    ASSERT_EQ(platform::host().flock(names, LOCK_EX), 0);
    // The child's log file is open before its descriptors run out.
    boardio::PrintLog(2, "Test", "opening with no descriptor to spare");
    const pid_t child = ::fork();
    if (child == 0) _exit(boardio::openHandOffMutex(ipc) ? 1 : 0);
    // A lock waited for is listed with "->" and the waiter's process id.
    auto waitsAtTheNameLock = [&] {
        std::ifstream locks("/proc/locks");
        const std::string waiter = " " + std::to_string(child) + " ";
        for (std::string line; std::getline(locks, line);)
            if (line.find("-> FLOCK") != std::string::npos && line.find(waiter) != std::string::npos) return true;
        return false;
    };
    for (int i = 0; i < 20000 && !waitsAtTheNameLock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitsAtTheNameLock());
    ASSERT_EQ(::rename(made.c_str(), file.c_str()), 0);  // made by another root process meanwhile
    const rlimit none{0, 0};
    ASSERT_EQ(::prlimit(child, RLIMIT_NOFILE, &none, nullptr), 0);
    platform::host().flock(names, LOCK_UN);
    EXPECT_EQ(exitStatus(child), 0) << "not refused";
    platform::host().close(names);
    struct stat now {};
    EXPECT_EQ(::stat(file.c_str(), &now), 0) << "the object made meanwhile was removed";
    EXPECT_EQ(now.st_ino, object.st_ino);
    ::shm_unlink(ipc.c_str());
}

// Where root's name lock cannot be used (here a folder lies under its file),
// root still makes a missing lock, but refuses another user's semaphore
// under the name as anyone else does, and the log says which file, why and
// what puts it right: a removal without the name lock could split the lock.
TEST_F(BoardLock, WithoutItsNameLockRootMakesTheLockButRepairsNothing) {
    const std::string lockFile = platform::host().resolvePath(boardio::RootNameLock::kFile);
    ::unlink(lockFile.c_str());
    ASSERT_EQ(::mkdir(lockFile.c_str(), 0700), 0);
    const std::string name = boardio::boardLockName();
    ::sem_unlink(name.c_str());
    ::shm_unlink((name + boardio::kHolderSuffix).c_str());
    clearLog();
    EXPECT_TRUE(lockIsFree()) << "a missing lock is made";
    EXPECT_GE(logCount(std::string("Cannot open ") + boardio::RootNameLock::kFile), 1u);

    ASSERT_EQ(::sem_unlink(name.c_str()), 0);
    sem_t* planted = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 1);
    ASSERT_NE(planted, SEM_FAILED);
    ::sem_close(planted);
    ASSERT_EQ(::chown(platform::semaphoreFile(name).c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_THROW(CMutex("Refused"), std::runtime_error);
    struct stat st {};
    ASSERT_EQ(platform::statSemaphore(name, &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser) << "left as it was";
    EXPECT_EQ(logCount("Removing the unsafe semaphore"), 0u);
    ASSERT_EQ(::rmdir(lockFile.c_str()), 0);
}

// The process keeps the semaphore it opened; a name that leads to another
// file since (removed and made again, here held by someone) is opened anew.
TEST_F(BoardLock, ASemaphoreMadeAgainUnderTheNameIsTheOneUsed) {
    const std::string name = boardio::boardLockName();
    EXPECT_TRUE(lockIsFree());
    ASSERT_EQ(::sem_unlink(name.c_str()), 0);
    sem_t* held = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(held, SEM_FAILED);
    {
        CMutex waiter("Waiter");
        EXPECT_EQ(waiter.lock(0, 1), -1);
    }
    ::sem_post(held);
    EXPECT_TRUE(lockIsFree());
    ::sem_close(held);
    // Removed without a new one: the next lock makes it again.
    ASSERT_EQ(::sem_unlink(name.c_str()), 0);
    EXPECT_TRUE(lockIsFree());
    struct stat st {};
    EXPECT_EQ(platform::statSemaphore(name, &st), 0);
}

// Threads of one process that wait for the lock while another process keeps
// it busy (holds of 250 ms, each taken again at once, as a worker between two
// slow tool calls) all have it at the busy process's first release, ahead of
// its next hold: each waits on the mark, where the kernel queues every waiter
// in the order it came. Behind a gate of their own process only one of them
// waited there, and each of the others waited for one more busy hold than the
// one before it. They wait in long tries with cancellation on, as a reading
// does, and never sleep (the board's clock, which only a sleep moves here,
// stays put).
TEST_F(BoardLock, ThreadsOfOneProcessBesideABusyProcessAllHaveTheLockAtOneRelease) {
    board().setVirtualSleep(false);
    const long long clockBefore = board().clockOffsetNs();
    const std::string done = board().stateDir() + "/done";
    const std::string count = board().stateDir() + "/count";
    const pid_t pid = startHelper({"busy-until", done, count});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(count)) << "the busy process never held the lock";
    auto holds = [&] {
        int n = -1;
        std::ifstream(count) >> n;
        return n;
    };
    constexpr int kThreads = 3;
    int most = -1;
    int rounds = 0;
    std::string failed;
    for (int round = 0; round < 4 && failed.empty(); ++round) {
        std::vector<std::atomic<pid_t>> tids(kThreads);
        std::vector<int> taken(kThreads, -1);
        std::vector<int> heldAt(kThreads, -1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                tids[i] = static_cast<pid_t>(::syscall(SYS_gettid));
                CMutex lock("Reading");
                taken[i] = lock.lock(10000, 3);
                if (taken[i] != 0) return;
                heldAt[i] = holds();
                lock.unlock();
            });
        // From the moment all of them wait in the kernel.
        int before = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            bool all = true;
            for (auto& tid : tids) all = all && tid != 0 && waitsForTheMark(tid);
            if (all) {
                before = holds();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (auto& t : threads) t.join();
        for (int i = 0; i < kThreads; ++i)
            if (taken[i] != 0) failed = "a thread failed with " + std::to_string(taken[i]);
        if (before < 0 || !failed.empty()) continue;  // a release came before all waited
        ++rounds;
        for (int at : heldAt) most = std::max(most, at - before);
    }
    std::ofstream(done) << "done\n";
    EXPECT_EQ(exitStatus(pid), 0);
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_GE(rounds, 2) << "too few rounds had every thread waiting";
    EXPECT_EQ(most, 0) << "a thread waited for another busy hold past a release";
    EXPECT_EQ(board().clockOffsetNs(), clockBefore) << "a thread slept on the semaphore";
    EXPECT_TRUE(lockIsFree());
}

TEST_F(BoardLock, AWaitingProcessIsWokenAtTheRelease) {
    const std::string marker = board().stateDir() + "/held";
    const std::string released = board().stateDir() + "/released";
    pid_t pid = startHelper({"hold-lock", marker, released});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(marker)) << "the other process never took the lock";

    // The other process releases the lock once this one has logged its
    // first wait, while this one waits.
    EXPECT_EQ(HwmSetWdtConfigData(1, 0, 60, 30), 1);
    long long acquiredAt = board().clockOffsetNs();
    ASSERT_EQ(exitStatus(pid), 0);
    long long releasedAt = -1;
    std::ifstream(released) >> releasedAt;
    EXPECT_EQ(acquiredAt - releasedAt, 0) << "woken at the release, not after a sleep";

    std::vector<std::string> mine;
    for (const auto& m : logMessages())
        if (m.find("HwmSetWdtConfigData : ") != std::string::npos) mine.push_back(m);
    const std::vector<std::string> expected = {
        "[IO/CMutex] : HwmSetWdtConfigData : Try to wait for mutex",
        "[IO/CMutex] : HwmSetWdtConfigData : Continue to wait mutex for 2 times ",
        "[IO/CMutex] : HwmSetWdtConfigData : Occupied mutex successully",
        "[IO/CMutex] : HwmSetWdtConfigData : Mutex released",
    };
    EXPECT_EQ(mine, expected);
    EXPECT_TRUE(lockIsFree());
    int sw = 0;
    EXPECT_EQ(HwmGetWdtConfigData(&sw, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(sw, 1);
}

// A holder that ends while holding the lock is found at the first try, or
// wakes the one that waits for it: taken over at once, with no sleep.
TEST_F(BoardLock, ALockWhoseHolderDiedIsTakenOverAtOnce) {
    for (bool whileWaited : {false, true}) {
        SCOPED_TRACE(whileWaited ? "killed while waited for" : "killed before");
        clearLog();
        const std::string marker = board().stateDir() + "/held";
        const std::string done = board().stateDir() + "/done";
        ::unlink(marker.c_str());
        pid_t pid = startHelper({"hold-until", marker, done});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForFile(marker));
        auto before = board().clockOffsetNs();
        int result = -1;
        std::thread waiter;
        if (whileWaited) {
            waiter = std::thread([&] { result = HwmSetWdtConfigData(1, 0, 60, 30); });
            ASSERT_TRUE(waitForLog("HwmSetWdtConfigData : Continue to wait mutex for 2 times"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // from its line into its wait
        }
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_EQ(exitStatus(pid), -1);
        if (whileWaited)
            waiter.join();
        else
            result = HwmSetWdtConfigData(1, 0, 60, 30);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(board().clockOffsetNs(), before) << "taken over without a sleep";
        EXPECT_EQ(logCount("HwmSetWdtConfigData : Continue to wait mutex"), whileWaited ? 1u : 0u);
        EXPECT_TRUE(logHas("HwmSetWdtConfigData : Took the mutex over from process " + std::to_string(pid) +
                           ", which ended while holding it"));
        EXPECT_TRUE(lockIsFree());
    }
}

TEST_F(BoardLock, AProcessHoldingTheLockMakesTheOtherGiveUpWithZero) {
    const std::string marker = board().stateDir() + "/held";
    const std::string done = board().stateDir() + "/done";
    pid_t pid = startHelper({"hold-until", marker, done});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(marker));

    // Each try waits for the release, on the real clock: twenty seconds.
    auto before = board().clockOffsetNs();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HwmSetWdtConfigData(1, 0, 60, 30), 0);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(19900));
    EXPECT_LT(took, std::chrono::seconds(40));
    EXPECT_EQ(board().clockOffsetNs(), before) << "waited for the holder, never slept";
    auto numbers = waitNumbers("HwmSetWdtConfigData");
    ASSERT_EQ(numbers.size(), 20u);
    EXPECT_EQ(numbers.front(), 2);
    EXPECT_EQ(numbers.back(), 21);
    EXPECT_EQ(board().readFile(boardio::testing::kConfigFile).value_or("").find("WDT"), std::string::npos)
        << "nothing was stored";

    std::ofstream(done) << "done\n";
    ASSERT_EQ(exitStatus(pid), 0);
    EXPECT_TRUE(lockIsFree());
}

// A thread that leaves a locked operation by cancellation, waiting alone or
// behind another thread of its process, leaves nothing behind; nor does a
// thread of a process that forks while it waits. Each time another process holds the lock until the
// program on libboardio.so is done with its threads; that program's next
// locked call (in the child, for the fork) then gets the lock as soon as it
// is free, not after twenty tries spent waiting for a thread that is gone.
TEST_F(BoardLock, ACancelledThreadOrAForkLeavesTheLockUsable) {
    board().setVirtualSleep(false);  // waits take their time, as on a board
    board().writeFile(boardio::testing::kConfigFile, "<Config><MinLogLevel>DEBUG</MinLogLevel></Config>\n");
    const std::string log = board().map(boardio::testing::kLogFile).value();
    for (const char* mode : {"cancel-waiting", "cancel-queued", "fork"}) {
        SCOPED_TRACE(mode);
        clearLog();
        const std::string marker = board().stateDir() + "/held";
        const std::string done = board().stateDir() + "/done";
        ::unlink(marker.c_str());
        ::unlink(done.c_str());
        pid_t holder = startHelper({"hold-until", marker, done});
        ASSERT_GT(holder, 0);
        ASSERT_TRUE(waitForFile(marker));
        platform::RunOptions options;
        options.timeout = std::chrono::seconds(90);
        auto run = platform::spawnAndCapture({BOARDIO_LOCK_CLIENT, mode, log, done}, options);
        EXPECT_TRUE(run.ok()) << run.exitCode << " " << run.errorOutput;
        EXPECT_EQ(exitStatus(holder), 0);
        int result = -1;
        long long took = -1;
        const int got = std::sscanf(run.output.c_str(), "result=%d took=%lld", &result, &took);
        EXPECT_EQ(got, 2) << run.output;
        if (got != 2) continue;
        EXPECT_EQ(result, 1);
        EXPECT_LT(took, 5000) << "waited for a thread that is gone";
        EXPECT_TRUE(lockIsFree());
    }
}

// A device function that forks (and whose child goes on without exec and
// returns through the operation) leaves the lock with the parent: the
// child's release gives nothing back, so a process that takes the
// semaphore alone (an earlier build) still finds it held, and the parent's
// own release leaves it counted once.
TEST_F(BoardLock, AChildForkedInsideALockedOperationDoesNotLetTheParentsLockGo) {
    sem_t* sem = nullptr;
    bool heldAfterChild = false;
    int childStatus = -1;
    CMutex lock("ForkingOperation");
    const int r = lock.Execute([&]() -> int {
        sem = ::sem_open(boardio::boardLockName().c_str(), 0);
        if (sem == SEM_FAILED) return -1;
        pid_t child = ::fork();
        if (child == 0) return 7;  // the child returns through the operation
        if (child < 0 || ::waitpid(child, &childStatus, 0) != child) return -1;
        heldAfterChild = ::sem_trywait(sem) != 0;
        if (!heldAfterChild) ::sem_post(sem);
        return 1;
    });
    if (r == 7) ::_exit(0);  // in the child, after its release
    ASSERT_EQ(r, 1);
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0) << childStatus;
    EXPECT_TRUE(heldAfterChild) << "the child let the parent's lock go";
    int value = -1;
    ASSERT_EQ(::sem_getvalue(sem, &value), 0);
    EXPECT_EQ(value, 1) << "the semaphore is counted up for good";
    ::sem_close(sem);
    EXPECT_TRUE(lockIsFree());
}

// A firmware operation that runs the tool three times (the three preset
// tables, 1.5 s a call) holds the board lock for one call at a time: a
// process that asks for it during the first call has it before the last one
// starts, where it waited for the whole operation; the operation then has
// it again for its next call and goes on.
TEST_F(BoardLock, AWaitingProcessHasTheLockBetweenTwoToolCallsOfAnOperation) {
    namespace fw = emu::fwsetup;
    using boardio::wmicontrol::WmiControl;
    fanToolReady();
    fw::setToolDelay(board(), std::chrono::milliseconds(1500));
    board().clearToolCalls();
    const std::string marker = board().stateDir() + "/held";
    const std::string done = board().stateDir() + "/done";
    int result = -1;
    std::thread operation([&] {
        boardio::FirmwareOperation op("ThreeToolCalls");
        uint8_t tables[3 * WmiControl::kModeTableStride] = {};
        result = op.Execute([&] { return WmiControl::getInstance().GetModeNSMF(tables, 120, 3); });
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (board().toolCalls().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(board().toolCalls().size(), 1u) << "the first call did not start";
    pid_t pid = startHelper({"hold-until", marker, done});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(marker)) << "the other process never had the lock";
    const size_t callsWhenHad = board().toolCalls().size();
    std::ofstream(done) << "done\n";
    operation.join();
    EXPECT_EQ(exitStatus(pid), 0);
    EXPECT_LT(callsWhenHad, 3u) << "had only after the whole operation";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(board().toolCalls().size(), 3u);
    EXPECT_TRUE(lockIsFree());
}

// A process that gives the lock back and takes it again at once (a worker
// between two slow tool calls) hands it to a process waiting in short tries
// (boardctld's clear) at the first release: the clear waits for one hold,
// never for several. It waits in one wait, not try after try: a release
// that fell between two tries found no waiter, and the busy process took
// the lock straight back (its holds and the tries fall into step).
TEST_F(BoardLock, AWaiterInShortTriesHasTheLockAtTheFirstReleaseOfABusyProcess) {
    const Clears r = clearsBesideABusyProcess();
    ASSERT_TRUE(r.failed.empty()) << r.failed;
    EXPECT_GE(r.seenWaiting, 6) << "too few clears waited for the busy process to show anything";
    EXPECT_LE(r.mostHolds, 1) << "the busy process took the lock back past a waiting clear";
    EXPECT_LE(r.waits, 12) << "a clear waited try after try";
}

// The calling thread first-in first-out at priority 1, reset at a fork, as
// boardctld's clearing thread: 0, or the error that refused it.
int firstInLine() {
    sched_param first{};
    first.sched_priority = 1;
    return ::pthread_setschedparam(::pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &first);
}

// A thread at real-time priority (boardctld's clear) that asks while a
// thread of its own process holds the lock and another process waits for it
// has the lock at that release, before the other process: it waits on the
// mark, where the kernel hands it over first (behind a gate of its own
// process the release went to the other process, and the clear waited for
// its hold too).
TEST_F(BoardLock, ARealTimeThreadIsHandedTheLockFirstAtItsOwnProcesssRelease) {
    board().setVirtualSleep(false);
    const std::string marker = board().stateDir() + "/held";
    const std::string done = board().stateDir() + "/done";
    auto within60s = [](const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    };
    CMutex loop("LoopOperation");
    ASSERT_EQ(loop.lock(), 0);
    const pid_t pid = startHelper({"hold-until", marker, done});
    ASSERT_GT(pid, 0);
    const bool otherWaits = within60s([&] { return waitsForTheMark(pid); });

    std::atomic<pid_t> tid{0};
    std::atomic<bool> finished{false};
    int refused = -1;
    int taken = -1;
    bool otherHadItFirst = false;
    std::thread clear([&] {
        refused = firstInLine();
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (refused == 0) {
            int previous = PTHREAD_CANCEL_ENABLE;
            ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous);
            CMutex lock("Clear");
            taken = lock.lock();
            ::pthread_setcancelstate(previous, nullptr);
            otherHadItFirst = static_cast<bool>(std::ifstream(marker));
            if (taken == 0) lock.unlock();
        }
        finished = true;
    });
    const bool clearWaits = within60s([&] { return finished || (tid != 0 && waitsForTheMark(tid)); });
    loop.unlock();
    within60s([&] { return finished || static_cast<bool>(std::ifstream(marker)); });
    std::ofstream(done) << "done\n";
    clear.join();
    EXPECT_EQ(exitStatus(pid), 0);
    if (refused != 0) GTEST_SKIP() << "real-time scheduling refused here: " << std::strerror(refused);
    ASSERT_TRUE(otherWaits) << "the other process never waited for the lock";
    ASSERT_TRUE(clearWaits) << "the real-time thread never waited";
    EXPECT_EQ(taken, 0);
    EXPECT_FALSE(otherHadItFirst) << "the release went to the other process";
    EXPECT_TRUE(lockIsFree());
}

// A real-time thread that took the lock while another thread of its process
// held it is seen holding it: a tool call it makes inside its hold runs
// under that hold (not waiting on itself), and a lock inside it gives up
// after its tries as any thread's does, the hold kept.
TEST_F(BoardLock, ARealTimeThreadHoldingTheLockIsSeenHoldingIt) {
    using boardio::wmicontrol::WmiControl;
    fanToolReady();
    board().clearToolCalls();
    CMutex loop("LoopOperation");
    ASSERT_EQ(loop.lock(), 0);
    std::atomic<pid_t> tid{0};
    std::atomic<bool> finished{false};
    int refused = -1;
    int outer = -1;
    bool seenHolding = false;
    size_t toolCallsInside = 0;
    int inner = 99;
    bool stillHeld = false;
    std::thread holder([&] {
        refused = firstInLine();
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (refused == 0) {
            CMutex lock("Outer");
            outer = lock.lock();
            if (outer == 0) {
                seenHolding = boardio::boardLockHeldByThisThread();
                int mode = -1;
                WmiControl::getInstance().GetTeskFanMode(&mode);
                toolCallsInside = board().toolCalls().size();
                CMutex again("Inner");
                inner = again.lock(20, 3);
                stillHeld = !lockIsFree();
                lock.unlock();
            }
        }
        finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!finished && !(tid != 0 && waitsForTheMark(tid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    loop.unlock();
    holder.join();
    if (refused != 0) GTEST_SKIP() << "real-time scheduling refused here: " << std::strerror(refused);
    ASSERT_EQ(outer, 0);
    EXPECT_TRUE(seenHolding);
    EXPECT_EQ(toolCallsInside, 1u) << "the tool call waited on its own thread's hold";
    EXPECT_TRUE(logHas("WMI method run inside a held board lock"));
    EXPECT_EQ(inner, -1);
    EXPECT_TRUE(stillHeld);
    EXPECT_EQ(logCount("Inner : Try to wait for mutex"), 3u);
    EXPECT_TRUE(lockIsFree());
}

// The holder mark as an earlier build made it ("my_mutex.holder"): the same
// mutex and word, without priority inheritance; it stays in /dev/shm until
// reboot. nullptr when it cannot be made.
struct EarlierMark {
    pthread_mutex_t mutex;
    int32_t mark;
};
EarlierMark* makeEarlierMark() {
    const std::string name = boardio::boardLockName() + ".holder";
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return nullptr;
    void* map = ::ftruncate(fd, sizeof(EarlierMark)) == 0
                    ? ::mmap(nullptr, sizeof(EarlierMark), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    auto* mark = static_cast<EarlierMark*>(map);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&mark->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    mark->mark = 0;
    return mark;
}
void removeEarlierMark(EarlierMark* mark) {
    ::munmap(mark, sizeof(EarlierMark));
    ::shm_unlink((boardio::boardLockName() + ".holder").c_str());
}

// This build does not take the earlier build's mark for its own, so the
// hand-off at a release still holds.
TEST_F(BoardLock, AnEarlierBuildsHolderMarkLeavesTheHandOffOn) {
    EarlierMark* mark = makeEarlierMark();
    ASSERT_NE(mark, nullptr);
    const Clears r = clearsBesideABusyProcess();
    ASSERT_TRUE(r.failed.empty()) << r.failed;
    EXPECT_GE(r.seenWaiting, 6) << "too few clears waited for the busy process to show anything";
    EXPECT_LE(r.mostHolds, 1) << "the earlier build's mark turned the hand-off off";
    EXPECT_EQ(pthread_mutex_trylock(&mark->mutex), 0) << "the earlier build's mark is in use";
    pthread_mutex_unlock(&mark->mutex);
    removeEarlierMark(mark);
}

// During an upgrade in place a process of the earlier build holds the lock
// by its own mark and is killed: this build takes the lock over as from one
// of its own, where it stayed taken until reboot.
TEST_F(BoardLock, AnEarlierBuildsProcessKilledHoldingTheLockIsTakenOver) {
    ASSERT_TRUE(lockIsFree());  // made
    EarlierMark* mark = makeEarlierMark();
    ASSERT_NE(mark, nullptr);
    sem_t* sem = ::sem_open(boardio::boardLockName().c_str(), 0);
    ASSERT_NE(sem, SEM_FAILED);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The earlier build's take: its mutex, its word, then the semaphore.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::pthread_mutex_lock(&mark->mutex);
        mark->mark = ::getpid();
        const char taken = ::sem_trywait(sem) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(taken, 'y');
    EXPECT_EQ(HwmSetWdtConfigData(1, 0, 60, 30), 0) << "taken beside the earlier build's live holder";
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_EQ(exitStatus(pid), -1);
    clearLog();
    EXPECT_EQ(HwmSetWdtConfigData(1, 0, 60, 30), 1);
    EXPECT_TRUE(logHas("HwmSetWdtConfigData : Took the mutex over from process " + std::to_string(pid) +
                       ", which ended while holding it"));
    EXPECT_TRUE(lockIsFree());
    EXPECT_EQ(pthread_mutex_trylock(&mark->mutex), 0) << "the earlier build's mark was left marked dead";
    EXPECT_EQ(mark->mark, 0);
    pthread_mutex_unlock(&mark->mutex);
    ::sem_close(sem);
    removeEarlierMark(mark);
}

// An earlier build's process that ends just after giving the lock back (its
// post made, its word not yet cleared) leaves it free: taken as such, never
// "taken over", so the semaphore counts once when free. Raced in rounds, this
// process trying without a pause while the other takes, gives and ends.
TEST_F(BoardLock, AnEarlierBuildsProcessEndingAsItGivesTheLockBackLeavesItCountedOnce) {
    ASSERT_TRUE(lockIsFree());  // made
    EarlierMark* mark = makeEarlierMark();
    ASSERT_NE(mark, nullptr);
    sem_t* sem = ::sem_open(boardio::boardLockName().c_str(), 0);
    ASSERT_NE(sem, SEM_FAILED);
    auto holder = boardio::BoardLockHolder::open(boardio::boardLockName());
    int tookOver = 0, raced = 0, countedTwice = 0;
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::pthread_mutex_lock(&mark->mutex) == EOWNERDEAD) ::pthread_mutex_consistent(&mark->mutex);
            mark->mark = ::getpid();
            if (::sem_trywait(sem) == 0) {
                for (int held = 0; held < 100000; ++held) __asm__ volatile("");
                ::sem_post(sem);
            }
            ::raise(SIGKILL);
        }
        // From the moment it holds the lock (or has ended).
        for (int spins = 0, value = 1; spins < 10000000; ++spins)
            if (::sem_getvalue(sem, &value) == 0 && value == 0) break;
        int r = EAGAIN, from = 0;
        for (int tries = 0; r != 0 && tries < 1000000; ++tries) {
            r = holder->tryTake(sem, ::getpid(), &from);
            raced += r == EAGAIN && tries == 0;
        }
        ASSERT_EQ(r, 0) << "round " << round;
        tookOver += from != 0;
        holder->give(sem);
        int value = -1;
        ::sem_getvalue(sem, &value);
        countedTwice += value != 1;
        ASSERT_EQ(exitStatus(pid), -1);
    }
    EXPECT_EQ(tookOver, 0) << "taken over from a process that had given the lock back";
    EXPECT_EQ(countedTwice, 0);
    EXPECT_GT(raced, 0) << "no round found the other process holding the lock: nothing was raced";
    ::sem_close(sem);
    removeEarlierMark(mark);
}

// Threads cancelled at any point - waiting for the lock, inside a device
// step, between two tool calls of a firmware operation - leave the
// semaphore counted once when free, so nobody outside the protocol gets in
// beside a holder.
TEST_F(BoardLock, CancelledThreadsLeaveTheSemaphoreCountedOnce) {
    namespace fw = emu::fwsetup;
    using boardio::wmicontrol::WmiControl;
    board().setVirtualSleep(false);
    boardio::logConfig().level = 2;  // no log writes at the cancellation points
    fw::addFanOptions(board());
    WmiControl::getInstance();
    fw::setToolDelay(board(), std::chrono::milliseconds(20));
    ASSERT_TRUE(lockIsFree());  // made
    auto* sem = ::sem_open(boardio::boardLockName().c_str(), 0);
    ASSERT_NE(sem, SEM_FAILED);
    struct Work {
        static void* firmware(void*) {
            for (;;) {
                boardio::FirmwareOperation op("CancelledOperation");
                uint8_t tables[3 * WmiControl::kModeTableStride] = {};
                op.Execute([&] {
                    ::usleep(1000);
                    return WmiControl::getInstance().GetModeNSMF(tables, 120, 3);
                });
            }
            return nullptr;
        }
        static void* step(void*) {
            for (;;) {
                CMutex lock("CancelledStep");
                lock.Execute([] { return ::usleep(3000); });
                ::usleep(500);
            }
            return nullptr;
        }
    };
    for (int round = 0; round < 12; ++round) {
        std::vector<pthread_t> threads(6);
        for (size_t i = 0; i < threads.size(); ++i)
            ASSERT_EQ(::pthread_create(&threads[i], nullptr, i % 2 ? &Work::firmware : &Work::step, nullptr), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        for (size_t i = 0; i < threads.size(); ++i) {
            ::pthread_cancel(threads[i]);
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * static_cast<int>(i)));
        }
        for (auto t : threads) ::pthread_join(t, nullptr);
        int value = -1;
        ASSERT_EQ(::sem_getvalue(sem, &value), 0);
        ASSERT_EQ(value, 1) << "round " << round;
        ASSERT_TRUE(lockIsFree()) << "round " << round;
    }
    ::sem_close(sem);
    fw::setToolDelay(board(), std::chrono::milliseconds(0));
}

// Where the kernel has no timed wait on the monotonic clock for the mark's
// mutex (before Linux 5.14; the C library answers ENOSYS), a contended
// wait still waits for the holder, on the real-time clock, instead of
// failing at once with 22.
TEST_F(BoardLock, WithoutTheMonotonicTimedWaitAContendedWaitStillWaits) {
    board().setVirtualSleep(false);
    struct Restore {
        ~Restore() { platform::setMonotonicLockForTesting(nullptr); }
    } restore;
    platform::setMonotonicLockForTesting([](pthread_mutex_t*, const timespec*) { return ENOSYS; });
    const std::string marker = board().stateDir() + "/held";
    const std::string done = board().stateDir() + "/done";
    pid_t pid = startHelper({"hold-until", marker, done});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(marker));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::ofstream(done) << "done\n";
    });
    CMutex lock("OldKernel");
    const int taken = lock.lock();
    release.join();
    EXPECT_EQ(taken, 0);
    if (taken == 0) lock.unlock();
    EXPECT_EQ(exitStatus(pid), 0);
    EXPECT_TRUE(platform::lockUntilFellBack());
    EXPECT_TRUE(logHas("The kernel has no timed wait on the monotonic clock"));
    EXPECT_TRUE(lockIsFree());
}

}  // namespace
