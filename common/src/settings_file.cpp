#include "common/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"

namespace common {
namespace {

std::string hostPath(const QString& path) { return path.toStdString(); }

long long monotonicNs() {
    timespec t = platform::host().now(CLOCK_MONOTONIC);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The lock files this thread holds the exclusive lock of (SettingsLock).
struct HeldLock {
    std::string path;
    int fd;
};
thread_local std::vector<HeldLock> heldHere;

bool holdsHere(const std::string& path) {
    return std::any_of(heldHere.begin(), heldHere.end(), [&](const HeldLock& h) { return h.path == path; });
}

int failure() { return errno ? errno : EIO; }

// Opens `path`'s lock file for flock; made (kLockFileMode, and as root handed
// to the desktop group) when missing and `make` is set.
platform::UniqueFd openLockFile(const std::string& path, bool make) {
    auto& h = platform::host();
    const std::string lockPath = path + ".lock";
    platform::UniqueFd fd(h.open(lockPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid() || errno != ENOENT || !make) return fd;
    fd.reset(h.open(lockPath, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode));
    if (!fd.valid()) {
        // Made by another writer meanwhile.
        if (errno == EEXIST) fd.reset(h.open(lockPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        return fd;
    }
    h.fchmod(fd.get(), kLockFileMode);  // the umask must not narrow it
    if (::geteuid() == 0) h.chown(lockPath, 0, desktopGroup());
    return fd;
}

}  // namespace

gid_t desktopGroup() { return static_cast<gid_t>(BOARD_DESKTOP_GID); }

QString lockFileOf(const QString& path) { return path + QStringLiteral(".lock"); }
QString secondCopyOf(const QString& path) { return path + QStringLiteral(".copy"); }

int layOutLockFile(const QString& path, uid_t owner, gid_t group) {
    auto& h = platform::host();
    const std::string lockPath = lockFileOf(path).toStdString();
    platform::UniqueFd fd = openLockFile(path.toStdString(), true);
    if (!fd.valid()) return failure();
    if (::geteuid() != 0) return 0;
    struct stat st {};
    if (h.fstat(fd.get(), &st) != 0) return failure();
    if (!S_ISREG(st.st_mode)) return EINVAL;
    // One another user could open (an older install, a hand-made one) is
    // taken back: a lock any local user may hold stalls every writer.
    if ((st.st_uid != owner || st.st_gid != group) && h.chown(lockPath, owner, group) != 0) return failure();
    if ((st.st_mode & 07777) != kLockFileMode && h.fchmod(fd.get(), kLockFileMode) != 0) return failure();
    return 0;
}

int layOutSecondCopy(const QString& path) {
    auto& h = platform::host();
    const std::string listPath = path.toStdString();
    const std::string copyPath = secondCopyOf(path).toStdString();
    struct stat st {};
    if (h.lstat(listPath, &st) != 0) return failure();
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (platform::exists(copyPath)) return 0;
    // Under the list's shared lock: never a copy of a write in progress.
    auto bytes = readShared(path);
    if (!bytes) return failure();
    platform::UniqueFd fd(h.open(copyPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777));
    if (!fd.valid()) return failure();
    if (h.fchmod(fd.get(), st.st_mode & 0777) != 0) return failure();
    if (::geteuid() == 0 && h.chown(copyPath, st.st_uid, st.st_gid) != 0) return failure();
    if (int err = platform::writeAll(fd.get(), bytes->constData(), static_cast<size_t>(bytes->size()))) return err;
    if (h.fsync(fd.get()) != 0) return failure();
    int raw = fd.release();
    return h.close(raw) == 0 ? 0 : failure();
}

SettingsLock::SettingsLock(const QString& path, std::chrono::milliseconds wait) : path_(path.toStdString()) {
    platform::UniqueFd fd = openLockFile(path_, true);
    if (!fd.valid()) {
        error_ = failure();
        return;
    }
    if (!lockWithin(fd.get(), LOCK_EX, wait)) {
        error_ = errno == EINTR || errno == 0 ? EWOULDBLOCK : errno;
        return;
    }
    fd_ = fd.release();
    heldHere.push_back({path_, fd_});
}

SettingsLock::~SettingsLock() {
    if (fd_ < 0) return;
    std::erase_if(heldHere, [&](const HeldLock& h) { return h.fd == fd_; });
    platform::host().close(fd_);  // closing the descriptor drops the lock
}

bool lockWithin(int fd, int operation, std::chrono::milliseconds wait) {
    auto& h = platform::host();
    const long long deadline = monotonicNs() + std::chrono::nanoseconds(wait).count();
    for (;;) {
        if (h.flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (monotonicNs() >= deadline) return false;
        h.sleepFor(std::chrono::milliseconds(2));
    }
}

std::optional<QByteArray> settledCopy(const std::function<std::optional<QByteArray>()>& readWhole) {
    std::optional<QByteArray> last = readWhole();
    for (int reads = 1; last && reads < kUnlockedReads; ++reads) {
        platform::host().sleepFor(kUnlockedReadPause);
        std::optional<QByteArray> next = readWhole();
        if (!next || *next == *last) return next;
        last = std::move(next);
    }
    if (!last) return std::nullopt;  // errno is the failed read's
    errno = EBUSY;
    return std::nullopt;
}

namespace {

// From offset 0 to the end; nullopt (errno set) when a read fails.
std::optional<QByteArray> readFromStart(int fd) {
    auto& h = platform::host();
    if (h.lseek(fd, 0, SEEK_SET) < 0) return std::nullopt;
    QByteArray out;
    char buf[8192];
    for (;;) {
        ssize_t n = h.read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) return out;
        out.append(buf, static_cast<qsizetype>(n));
    }
}

}  // namespace

std::optional<QByteArray> readShared(const QString& path) {
    platform::UniqueFd fd(platform::host().open(hostPath(path), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    if (holdsHere(hostPath(path))) return readFromStart(fd.get());  // this thread's own write lock
    // A file without a lock file is never rewritten in place (it is
    // replaced whole): its own lock is taken, as older writers did.
    platform::UniqueFd lock = openLockFile(hostPath(path), false);
    const bool ownLock = !lock.valid() && errno == ENOENT;
    if (ownLock || lock.valid()) {
        if (lockWithin(ownLock ? fd.get() : lock.get(), LOCK_SH))
            return readFromStart(fd.get());  // closing the descriptor drops the lock
        // A writer holds it past the bound: between its synced steps the
        // file stays a whole document, but a read during one of its writes
        // can catch a part of one. Only a copy that the next read gives
        // again is taken.
        qWarning("No shared lock on %s within %lld ms, reading without it", qPrintable(path),
                 static_cast<long long>(kLockWait.count()));
    }
    // A lock file this user may not open (not one of the two programs): read
    // at once, the same way.
    auto copy = settledCopy([&] { return readFromStart(fd.get()); });
    if (!copy && errno == EBUSY) {
        qWarning("%s kept changing while read without the lock: not read", qPrintable(path));
        errno = EBUSY;
    }
    return copy;
}

namespace {

// Rewrites the file in place (its lock held by the caller) so that whatever a kill
// or a power cut leaves parses as the old document or the new one. Blanks
// after the root element are allowed, so no step changes the length and the
// contents at once:
//   1. a longer document: the file grows by blanks first (still the old one);
//   2. the new document, padded with blanks to the file's length, is written
//      over it from offset 0 (no size change, one write);
//   3. a shorter document: the blanks are cut off.
// Each step is synced before the next one starts.
int writeSteps(platform::UniqueFd fd, const QByteArray& contents) {
    auto& h = platform::host();
    struct stat st {};
    if (h.fstat(fd.get(), &st) != 0) return failure();
    const off_t oldSize = st.st_size;
    const off_t newSize = static_cast<off_t>(contents.size());
    if (newSize > oldSize) {
        const QByteArray blanks(static_cast<qsizetype>(newSize - oldSize), ' ');
        if (h.lseek(fd.get(), oldSize, SEEK_SET) < 0) return failure();
        if (int err = platform::writeAll(fd.get(), blanks.constData(), static_cast<size_t>(blanks.size())))
            return err;
        if (h.fsync(fd.get()) != 0) return failure();
    }
    QByteArray padded = contents;
    if (oldSize > newSize) padded.append(QByteArray(static_cast<qsizetype>(oldSize - newSize), ' '));
    if (h.lseek(fd.get(), 0, SEEK_SET) < 0) return failure();
    if (int err = platform::writeAll(fd.get(), padded.constData(), static_cast<size_t>(padded.size())))
        return err;
    if (h.fsync(fd.get()) != 0) return failure();
    if (oldSize > newSize) {
        if (h.ftruncate(fd.get(), newSize) != 0) return failure();
        if (h.fsync(fd.get()) != 0) return failure();
    }
    int raw = fd.release();
    if (h.close(raw) != 0) return failure();
    return 0;
}

// The file's exclusive lock: this thread's own, or taken here within
// kLockWait. Nothing is written without it: the holder is between two of
// its own steps, and a write now would be cut by its last one.
int takeLock(const QString& path, std::optional<SettingsLock>& lock) {
    if (holdsHere(hostPath(path))) return 0;
    lock.emplace(path);
    if (lock->held()) return 0;
    if (lock->error() == EWOULDBLOCK)
        qWarning("No exclusive lock on %s within %lld ms: not written", qPrintable(path),
                 static_cast<long long>(kLockWait.count()));
    else
        qWarning("Lock file of %s cannot be used: %s; not written", qPrintable(path), std::strerror(lock->error()));
    return lock->error();
}

}  // namespace

int writeInPlace(const QString& path, const QByteArray& contents) {
    platform::UniqueFd fd(platform::host().open(hostPath(path), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return failure();
    std::optional<SettingsLock> lock;
    if (int err = takeLock(path, lock)) return err;
    return writeSteps(std::move(fd), contents);
}

int writeInPlaceWithCopy(const QString& path, const QByteArray& contents) {
    auto& h = platform::host();
    platform::UniqueFd fd(h.open(hostPath(path), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return failure();
    std::optional<SettingsLock> lock;
    if (int err = takeLock(path, lock)) return err;
    const QString copyPath = secondCopyOf(path);
    platform::UniqueFd copy(h.open(hostPath(copyPath), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy.valid() && errno == ENOENT && layOutSecondCopy(path) == 0)
        copy.reset(h.open(hostPath(copyPath), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (copy.valid() && h.fstat(fd.get(), &st) == 0)
        h.fchmod(copy.get(), st.st_mode & 0777);  // read by no more users than the list
    if (!copy.valid()) {
        qWarning("Second copy %s cannot be written: %s; %s written alone", qPrintable(copyPath),
                 std::strerror(errno), qPrintable(path));
    } else if (int err = writeSteps(std::move(copy), contents)) {
        // The list is left as it is: whole, and the copy may be cut.
        return err;
    }
    return writeSteps(std::move(fd), contents);
}

int writeNew(const QString& path, const QByteArray& contents, mode_t mode) {
    auto& h = platform::host();
    std::optional<SettingsLock> lock;
    if (int err = takeLock(path, lock)) return err;
    platform::UniqueFd fd(h.open(hostPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) return failure();
    // The umask must not narrow it (nor anything widen it).
    if (h.fchmod(fd.get(), mode) != 0) return failure();
    return writeSteps(std::move(fd), contents);
}

int replaceWhole(const QString& path, const QByteArray& contents, mode_t mode) {
    return platform::replaceFileAtomically(hostPath(path), contents.toStdString(), mode, platform::ReplaceMode::Fixed);
}

}  // namespace common
