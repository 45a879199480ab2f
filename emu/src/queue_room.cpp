#include "emu/queue_room.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace emu {

QueueRoom::QueueRoom(QueueRoom&& other) noexcept : held_(std::move(other.held_)) { other.held_.clear(); }

QueueRoom& QueueRoom::operator=(QueueRoom&& other) noexcept {
    if (this != &other) {
        for (int fd : held_) ::close(fd);
        held_ = std::move(other.held_);
        other.held_.clear();
    }
    return *this;
}

// Closing the lock file lets its slot go.
QueueRoom::~QueueRoom() {
    for (int fd : held_) ::close(fd);
}

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(100);

// The machine-wide folder, made if missing. Anyone can write /tmp, so a
// folder found there must be a real one of ours that no one else writes.
int openRoomFolder(const std::string& folder, std::string* error) {
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        *error = "cannot make " + folder + ": " + std::strerror(errno);
        return -1;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (dir < 0 || ::fstat(dir, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        *error = folder + " is not a folder of this user that only it writes";
        if (dir >= 0) ::close(dir);
        return -1;
    }
    return dir;
}

int openLockFile(int dir, const std::string& name) {
    return ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

struct QueueRoomTaker {
    static std::optional<QueueRoom> take(const QueueRoomRequest& request, std::string* error) {
        const auto deadline = std::chrono::steady_clock::now() + request.deadline;
        const int wanted = std::min(request.slots, request.capacity);
        QueueRoom room;
        if (wanted <= 0) return room;
        const int dir = openRoomFolder(request.folder, error);
        if (dir < 0) return std::nullopt;
        std::vector<int> slots;
        for (int i = 0; i < request.capacity; ++i) slots.push_back(openLockFile(dir, "slot-" + std::to_string(i)));
        const int turn = openLockFile(dir, "turn");
        ::close(dir);
        auto closeAll = [&] {
            for (int fd : slots)
                if (fd >= 0) ::close(fd);
            if (turn >= 0) ::close(turn);
        };
        for (int fd : slots) {
            if (fd < 0) {
                *error = "cannot open the slots in " + request.folder + ": " + std::strerror(errno);
                closeAll();
                return std::nullopt;
            }
        }
        if (turn < 0) {
            *error = "cannot open " + request.folder + "/turn: " + std::strerror(errno);
            closeAll();
            return std::nullopt;
        }
        bool told = false;
        auto waitOrGiveUp = [&] {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (!told && request.onWait) request.onWait();
            told = true;
            std::this_thread::sleep_for(kLookEvery);
            return true;
        };
        // First the turn, then the slots while holding it.
        bool ok = true;
        while (ok && ::flock(turn, LOCK_EX | LOCK_NB) != 0) ok = waitOrGiveUp();
        std::vector<bool> mine(slots.size(), false);
        int have = 0;
        while (ok) {
            for (size_t i = 0; i < slots.size() && have < wanted; ++i) {
                if (!mine[i] && ::flock(slots[i], LOCK_EX | LOCK_NB) == 0) {
                    mine[i] = true;
                    ++have;
                }
            }
            if (have == wanted) break;
            ok = waitOrGiveUp();
        }
        if (!ok) {
            *error = "no room for " + std::to_string(wanted) + " message queue slot(s) in " + request.folder +
                     " within " + std::to_string(request.deadline.count() / 1000) + " s: other processes hold it";
            closeAll();
            return std::nullopt;
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            if (mine[i])
                room.held_.push_back(slots[i]);
            else
                ::close(slots[i]);
        }
        ::close(turn);
        return room;
    }
};

std::optional<QueueRoom> takeQueueRoom(const QueueRoomRequest& request, std::string* error) {
    return QueueRoomTaker::take(request, error);
}

bool holdQueueRoom(int slots, const char* program, QueueRoom* room) {
    if (slots <= 0 || std::getenv(kQueueRoomHeldEnv)) return true;
    QueueRoomRequest request;
    request.slots = slots;
    bool waited = false;
    request.onWait = [program, &waited] {
        waited = true;
        std::fprintf(stderr, "%s: waiting for message-queue room: another test run or the demo holds it\n", program);
    };
    std::string error;
    auto taken = takeQueueRoom(request, &error);
    if (!taken) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    // Under ctest this line starts the test's own bound, so the wait is not
    // counted against it (cmake/BoardGtestSuites.cmake).
    if (waited || std::getenv("CTEST_RESOURCE_GROUP_COUNT"))
        std::fprintf(stderr, "%s: message-queue room taken\n", program);
    *room = std::move(*taken);
    ::setenv(kQueueRoomHeldEnv, std::to_string(room->slots()).c_str(), 1);
    return true;
}

// ctest names each resource group's types in CTEST_RESOURCE_GROUP_<n> and
// what it gave in CTEST_RESOURCE_GROUP_<n>_<TYPE>: "id:root,slots:4",
// several separated by ';'.
int queueRoomGivenByCtest() {
    const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    if (!count) return 0;
    int total = 0;
    const int groups = std::atoi(count);
    for (int g = 0; g < groups && g < 64; ++g) {
        const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(g);
        const char* given = std::getenv((prefix + "_MQUEUE").c_str());
        if (!given) continue;
        const std::string text = given;
        for (size_t at = text.find("slots:"); at != std::string::npos; at = text.find("slots:", at + 1))
            total += std::atoi(text.c_str() + at + 6);
    }
    return total;
}

}  // namespace emu
