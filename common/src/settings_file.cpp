#include "common/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QtGlobal>
#include <cerrno>
#include <functional>
#include <utility>

#include "platform/files.h"
#include "platform/host.h"

namespace common {
namespace {

std::string hostPath(const QString& path) { return path.toStdString(); }

long long monotonicNs() {
    timespec t = platform::host().now(CLOCK_MONOTONIC);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

gid_t desktopGroup() { return static_cast<gid_t>(BOARD_DESKTOP_GID); }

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
    if (lockWithin(fd.get(), LOCK_SH)) return readFromStart(fd.get());  // closing the descriptor drops the lock
    // A writer holds the file past the bound: between its synced steps the
    // file stays a whole document, but a read during one of its writes can
    // catch a part of one. Only a copy that the next read gives again is taken.
    qWarning("No shared lock on %s within %lld ms, reading without it", qPrintable(path),
             static_cast<long long>(kLockWait.count()));
    auto copy = settledCopy([&] { return readFromStart(fd.get()); });
    if (!copy && errno == EBUSY) {
        qWarning("%s kept changing while read without the lock: not read", qPrintable(path));
        errno = EBUSY;
    }
    return copy;
}

namespace {

int failure() { return errno ? errno : EIO; }

// Rewrites the file in place under an exclusive lock so that whatever a kill
// or a power cut leaves parses as the old document or the new one. Blanks
// after the root element are allowed, so no step changes the length and the
// contents at once:
//   1. a longer document: the file grows by blanks first (still the old one);
//   2. the new document, padded with blanks to the file's length, is written
//      over it from offset 0 (no size change, one write);
//   3. a shorter document: the blanks are cut off.
// Each step is synced before the next one starts.
int writeLocked(platform::UniqueFd fd, const QString& path, const QByteArray& contents) {
    auto& h = platform::host();
    if (!lockWithin(fd.get(), LOCK_EX))
        qWarning("No exclusive lock on %s within %lld ms, writing without it", qPrintable(path),
                 static_cast<long long>(kLockWait.count()));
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

}  // namespace

int writeInPlace(const QString& path, const QByteArray& contents) {
    platform::UniqueFd fd(platform::host().open(hostPath(path), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return errno ? errno : EIO;
    return writeLocked(std::move(fd), path, contents);
}

int writeNew(const QString& path, const QByteArray& contents, mode_t mode) {
    auto& h = platform::host();
    platform::UniqueFd fd(h.open(hostPath(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) return errno ? errno : EIO;
    // The umask must not narrow it (nor anything widen it).
    if (h.fchmod(fd.get(), mode) != 0) return errno ? errno : EIO;
    return writeLocked(std::move(fd), path, contents);
}

int replaceWhole(const QString& path, const QByteArray& contents, mode_t mode) {
    return platform::replaceFileAtomically(hostPath(path), contents.toStdString(), mode, platform::ReplaceMode::Fixed);
}

}  // namespace common
