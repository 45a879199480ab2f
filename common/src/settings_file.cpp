#include "common/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFileInfo>
#include <QtGlobal>
#include <array>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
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
QString keptFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return (slash < 0 ? QStringLiteral(".") : path.left(slash)) + QStringLiteral("/kept");
}

int layOutKeptFolder(const QString& path, uid_t owner, gid_t group) {
    auto& h = platform::host();
    const std::string folder = keptFolderOf(path).toStdString();
    struct stat st {};
    if (h.lstat(folder, &st) != 0) {
        if (errno != ENOENT) return failure();
        if (h.mkdir(folder, kKeptFolderMode) != 0 && errno != EEXIST) return failure();
        if (h.lstat(folder, &st) != 0) return failure();
    }
    if (!S_ISDIR(st.st_mode)) return S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    if (::geteuid() != 0) return 0;
    // The lists' owner keeps their damaged documents here; a root-owned
    // file (the advanced settings) never takes the folder back from it.
    if (owner != 0 && (st.st_uid != owner || st.st_gid != group) && h.chown(folder, owner, group) != 0)
        return failure();
    if ((st.st_mode & 07777) != kKeptFolderMode && h.chmod(folder, kKeptFolderMode) != 0) return failure();
    return 0;
}

int layOutLockFile(const QString& path, uid_t owner, gid_t group) {
    auto& h = platform::host();
    platform::UniqueFd fd = openLockFile(path.toStdString(), true);
    if (!fd.valid()) return failure();
    if (::geteuid() != 0) return 0;
    struct stat st {};
    if (h.fstat(fd.get(), &st) != 0) return failure();
    if (!S_ISREG(st.st_mode)) return EINVAL;
    const bool owned = st.st_uid == owner && st.st_gid == group;
    if (owned && (st.st_mode & 07777) == kLockFileMode) return 0;
    // A name with another link is not a lock file this lay-out made: a
    // chown or chmod through it would hand the owner whatever else it names.
    if (st.st_nlink != 1) return EMLINK;
    // One another user could open (an older install, a hand-made one) is
    // taken back: a lock any local user may hold stalls every writer.
    if (!owned && ::fchown(fd.get(), owner, group) != 0) return failure();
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
    if (::geteuid() == 0)
        if (int err = layOutKeptFolder(path, st.st_uid, st.st_gid)) return err;
    struct stat cst {};
    if (h.lstat(copyPath, &cst) == 0) {
        if (::geteuid() != 0) return 0;
        if (!S_ISREG(cst.st_mode)) return S_ISLNK(cst.st_mode) ? ELOOP : EINVAL;
        // One made by another hand (root's, as an older lay-out left it)
        // is handed to the file's owner, as the lock file is: a copy its
        // writer cannot write is never read back, and a tear would go
        // without one.
        if (cst.st_uid == st.st_uid && cst.st_gid == st.st_gid && (cst.st_mode & 07777) == (st.st_mode & 0777))
            return 0;
        platform::UniqueFd copy(h.open(copyPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!copy.valid()) return failure();
        // A name with another link is not the copy this lay-out made: a
        // chown through it would hand the owner whatever else it names.
        struct stat opened {};
        if (h.fstat(copy.get(), &opened) != 0) return failure();
        if (!S_ISREG(opened.st_mode) || opened.st_nlink != 1) return EMLINK;
        if (::fchown(copy.get(), st.st_uid, st.st_gid) != 0) return failure();
        return h.fchmod(copy.get(), st.st_mode & 0777) == 0 ? 0 : failure();
    }
    if (errno != ENOENT) return failure();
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
    // Only the lock file's: the file itself is readable by every local
    // user, and its own lock would let any of them refuse a save.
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
    platform::UniqueFd lock = openLockFile(hostPath(path), false);
    // A file without a lock file is never rewritten in place (its one
    // writer replaces it whole): it is read as it is.
    if (!lock.valid() && errno == ENOENT) return readFromStart(fd.get());
    if (lock.valid()) {
        if (lockWithin(lock.get(), LOCK_SH)) return readFromStart(fd.get());  // closing drops the lock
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
    auto& h = platform::host();
    struct stat before {};
    const bool existed = h.lstat(hostPath(path), &before) == 0;
    const int err =
        platform::replaceFileAtomically(hostPath(path), contents.toStdString(), mode, platform::ReplaceMode::Fixed);
    if (err == 0) return 0;
    // The last step, the folder's sync, may fail after the rename: the new
    // file is in place then, and saying otherwise would be false. Only
    // another file than the one before (the rename landed) tells that; the
    // old one holding the same bytes says nothing of the replace.
    platform::UniqueFd fd(h.open(hostPath(path), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat now {};
    if (!fd.valid() || h.fstat(fd.get(), &now) != 0) return err;
    if (existed && now.st_dev == before.st_dev && now.st_ino == before.st_ino) return err;
    if (readFromStart(fd.get()) != contents) return err;
    qCritical("%s replaced, but its folder could not be synced: %s; a power cut may still bring back the old one",
              qPrintable(path), std::strerror(err));
    return 0;
}

// --- the seal

namespace {

const QByteArray kSeqStart = QByteArrayLiteral("<!--settings-seq ");
const QByteArray kSealStart = QByteArrayLiteral("<!--settings-seal ");
const QByteArray kCommentEnd = QByteArrayLiteral("-->");

quint32 crc32Of(const char* data, qsizetype size) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Digits only, within a quint64: every number a writer writes reads back.
std::optional<quint64> number(const QByteArray& text) {
    if (text.isEmpty() || text.size() > 20) return std::nullopt;
    quint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<quint64>(c - '0');
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The sequence number the file's first line tells; nullopt without one or
// when it does not read as one.
std::optional<quint64> sequenceOf(const QByteArray& bytes) {
    if (!bytes.startsWith(kSeqStart)) return std::nullopt;
    const qsizetype end = bytes.indexOf(kCommentEnd, kSeqStart.size());
    if (end < 0 || end - kSeqStart.size() > 20) return std::nullopt;
    return number(bytes.mid(kSeqStart.size(), end - kSeqStart.size()));
}

// The document without the seal's two comments (as sealed, or as given).
QByteArray withoutSeal(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith(kSeqStart)) {
        const qsizetype end = body.indexOf(kCommentEnd, kSeqStart.size());
        if (end >= 0) {
            qsizetype next = end + kCommentEnd.size();
            if (next < body.size() && body[next] == '\n') ++next;
            body.remove(0, next);
        }
    }
    const qsizetype seal = body.lastIndexOf(kSealStart);
    if (seal >= 0) body.truncate(seal);
    return body;
}

}  // namespace

QByteArray sealDocument(const QByteArray& document, quint64 sequence) {
    QByteArray out = kSeqStart + QByteArray::number(sequence) + kCommentEnd + '\n';
    out += withoutSeal(document);
    if (!out.endsWith('\n')) out += '\n';
    const quint32 crc = crc32Of(out.constData(), out.size());
    const QByteArray length = QByteArray::number(out.size());
    out += kSealStart + "length=" + length + " crc32=" + QByteArray::number(crc, 16).rightJustified(8, '0') +
           kCommentEnd + '\n';
    return out;
}

SealCheck checkSeal(const QByteArray& bytes) {
    SealCheck result;
    const bool hasSequence = bytes.startsWith(kSeqStart);
    result.sequence = sequenceOf(bytes);
    const qsizetype seal = bytes.lastIndexOf(kSealStart);
    if (seal < 0) {
        // A sealed document's start without its seal: a new start over an
        // earlier build's end.
        result.state = hasSequence ? SealCheck::Torn : SealCheck::Unsealed;
        return result;
    }
    result.state = SealCheck::Torn;
    qsizetype end = bytes.size();
    while (end > seal && isBlank(bytes[end - 1])) --end;
    const QByteArray text = bytes.mid(seal + kSealStart.size(), end - seal - kSealStart.size());
    // "length=L crc32=C-->" and nothing else.
    if (!text.startsWith("length=") || !text.endsWith(kCommentEnd)) return result;
    const QList<QByteArray> fields = text.chopped(kCommentEnd.size()).split(' ');
    if (fields.size() != 2 || !fields[1].startsWith("crc32=") || fields[1].size() != 6 + 8) return result;
    const auto length = number(fields[0].mid(7));
    bool hex = false;
    const quint32 crc = fields[1].mid(6).toUInt(&hex, 16);
    if (!length || !hex || *length != static_cast<quint64>(seal)) return result;
    if (crc32Of(bytes.constData(), seal) != crc) return result;
    if (!hasSequence) return result;
    result.state = SealCheck::Whole;
    return result;
}

// --- the model's read and write

namespace {

// The file's and its copy's bytes, taken together under the file's shared
// locks (or this thread's exclusive ones). Without the locks in time each
// is read as readShared reads without them.
struct Pair {
    bool lockFile = true;  // a lock file lies beside it (or this thread holds its lock)
    std::optional<QByteArray> file;
    int fileError = 0;
    std::optional<QByteArray> copy;  // nullopt: none, or unreadable
};

// The file as its writers open it; its copy never through a link.
std::optional<QByteArray> readIfThere(const std::string& path, int& error, int flags = 0) {
    platform::UniqueFd fd(platform::host().open(path, O_RDONLY | O_CLOEXEC | flags));
    if (!fd.valid()) {
        error = failure();
        return std::nullopt;
    }
    auto bytes = readFromStart(fd.get());
    if (!bytes) error = failure();
    return bytes;
}

Pair readPair(const QString& path) {
    const std::string file = hostPath(path);
    const std::string copy = hostPath(secondCopyOf(path));
    Pair pair;
    int copyError = 0;
    const auto readBoth = [&] {
        pair.file = readIfThere(file, pair.fileError);
        pair.copy = readIfThere(copy, copyError, O_NOFOLLOW);
    };
    if (holdsHere(file)) {
        readBoth();
        return pair;
    }
    platform::UniqueFd lock = openLockFile(file, false);
    pair.lockFile = lock.valid() || errno != ENOENT;
    if (!pair.lockFile || lockWithin(lock.get(), LOCK_SH)) {
        // Under the lock file's shared lock, or without a lock file (a file
        // replaced whole, never rewritten in place).
        readBoth();
        return pair;
    }
    qWarning("No shared lock on %s within %lld ms, reading without it", qPrintable(path),
             static_cast<long long>(kLockWait.count()));
    pair.file = settledCopy([&] { return readIfThere(file, pair.fileError); });
    if (!pair.file) pair.fileError = errno ? errno : EBUSY;
    pair.copy = settledCopy([&] { return readIfThere(copy, copyError, O_NOFOLLOW); });
    return pair;
}

SettingsRead decide(const QString& path, const Pair& pair, const DocumentCheck& check, bool copyMayStandIn) {
    SettingsRead read;
    if (!pair.file) {
        read.outcome = pair.fileError == ENOENT ? SettingsRead::Missing : SettingsRead::NoVerdict;
        read.error = pair.fileError;
        return read;
    }
    const SealCheck fileSeal = checkSeal(*pair.file);
    std::optional<SealCheck> copySeal;
    if (pair.copy) copySeal = checkSeal(*pair.copy);
    const quint64 fileSequence = fileSeal.sequence.value_or(0);
    const quint64 copySequence = copySeal && copySeal->sequence ? *copySeal->sequence : 0;
    // At the top the number stays: one wrapped to 0 would be below the
    // file's start, and a cut of that write would find its copy "older".
    const quint64 last = std::max(fileSequence, copySequence);
    read.nextSequence = last == std::numeric_limits<quint64>::max() ? last : last + 1;

    // A file with neither a lock file nor a second copy beside it is
    // replaced whole by its one writer and reads as the old or the new
    // document: a seal an earlier build left in it (then edited by hand,
    // say) is not judged. Only a file rewritten in place can be torn.
    const bool torn = (pair.lockFile || pair.copy) && fileSeal.state == SealCheck::Torn;
    if (!torn) {
        switch (check(*pair.file)) {
        case SchemaVerdict::Valid:
            read.outcome = SettingsRead::Whole;
            read.document = *pair.file;
            return read;
        case SchemaVerdict::Unavailable: read.outcome = SettingsRead::NoVerdict; return read;
        case SchemaVerdict::Invalid: break;
        }
    }
    read.damaged = *pair.file;
    read.outcome = SettingsRead::Damaged;
    // A hand edit that left the seal in reads as torn too: the log says so.
    qCritical("%s %s", qPrintable(path),
              torn ? "is torn, or was edited by hand with its seal left in: it does not match its seal"
                  : "does not pass its schema");
    if (!copyMayStandIn || !pair.copy || !copySeal || copySeal->state == SealCheck::Torn) return read;
    // The copy may stand in only for the document the file held or was
    // being given: never one that missed later writes. A file whose start
    // tells no number but is sealed (a torn first line) asks for a sealed copy.
    const quint64 needed =
        fileSeal.sequence ? *fileSeal.sequence : (fileSeal.state == SealCheck::Unsealed ? 0 : 1);
    if (copySequence < needed) {
        qCritical("Second copy of %s is older than it (%llu, the file %llu): not read back", qPrintable(path),
                  static_cast<unsigned long long>(copySequence), static_cast<unsigned long long>(needed));
        return read;
    }
    switch (check(*pair.copy)) {
    case SchemaVerdict::Valid:
        read.outcome = SettingsRead::FromCopy;
        read.document = *pair.copy;
        return read;
    case SchemaVerdict::Unavailable: read.outcome = SettingsRead::NoVerdict; return read;
    case SchemaVerdict::Invalid: return read;
    }
    return read;
}

}  // namespace

SettingsRead readSettings(const QString& path, const DocumentCheck& check, bool copyMayStandIn) {
    return decide(path, readPair(path), check, copyMayStandIn);
}

std::optional<QString> keepDamaged(const QString& path, const QByteArray& bytes) {
    auto& h = platform::host();
    const QString folder = keptFolderOf(path);
    const std::string hostFolder = hostPath(folder);
    struct stat st {};
    if (h.lstat(hostFolder, &st) != 0) {
        if (errno != ENOENT || (h.mkdir(hostFolder, kKeptFolderMode) != 0 && errno != EEXIST) ||
            h.lstat(hostFolder, &st) != 0)
            return std::nullopt;
    }
    // Root's or this user's, and nobody else's to write or read. Root also
    // keeps the service's documents in the lists' owner's folder, where that
    // owner may plant names but, the folder above being root's alone, never
    // replace the folder itself: the kept file is made new (O_EXCL|O_NOFOLLOW),
    // so no planted link or name is followed or written.
    const bool ownFolder = st.st_uid == 0 || st.st_uid == ::geteuid();
    const QString above = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    struct stat ast {};
    const bool rootInFixedFolder = ::geteuid() == 0 && h.stat(hostPath(above), &ast) == 0 && S_ISDIR(ast.st_mode) &&
                                   ast.st_uid == 0 && (ast.st_mode & 022) == 0;
    if (!S_ISDIR(st.st_mode) || (!ownFolder && !rootInFixedFolder) || (st.st_mode & 077)) {
        qCritical("%s is not a folder of root's or this user's alone: not used", qPrintable(folder));
        errno = EPERM;
        return std::nullopt;
    }
    const QString name = QFileInfo(path).fileName() + QStringLiteral(".damaged_");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss"));
    std::optional<QString> kept;
    for (int n = 0; n < 100 && !kept; ++n) {
        const QString candidate = QStringLiteral("%1/%2%3_%4").arg(folder, name, stamp).arg(n);
        platform::UniqueFd fd(h.open(hostPath(candidate), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        int err = platform::writeAll(fd.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
        if (!err && h.fsync(fd.get()) != 0) err = failure();
        if (err) {
            h.unlink(hostPath(candidate));
            errno = err;
            return std::nullopt;
        }
        kept = candidate;
    }
    if (!kept) {
        errno = EEXIST;
        return std::nullopt;
    }
    // Only this file's kept documents of this user's, oldest first.
    if (auto names = h.listDir(hostFolder)) {
        struct Entry {
            timespec modified;
            std::string path;
        };
        std::vector<Entry> own;
        for (const std::string& entry : *names) {
            if (entry.rfind(name.toStdString(), 0) != 0) continue;
            const std::string entryPath = hostFolder + "/" + entry;
            struct stat es {};
            if (h.lstat(entryPath, &es) != 0 || !S_ISREG(es.st_mode) || es.st_uid != ::geteuid()) continue;
            own.push_back({es.st_mtim, entryPath});
        }
        if (own.size() > static_cast<size_t>(kKeptPerFile)) {
            // Made in the same tick: by name, whose count grows ("_9" before "_10").
            std::sort(own.begin(), own.end(), [](const Entry& a, const Entry& b) {
                if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec < b.modified.tv_sec;
                if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec < b.modified.tv_nsec;
                if (a.path.size() != b.path.size()) return a.path.size() < b.path.size();
                return a.path < b.path;
            });
            for (size_t i = 0; i + kKeptPerFile < own.size(); ++i)
                if (own[i].path != hostPath(*kept)) h.unlink(own[i].path);
        }
    }
    qCritical("Damaged %s kept as %s", qPrintable(path), qPrintable(*kept));
    return kept;
}

int rewriteSettings(const QString& path, const DocumentChange& change, const RewriteOptions& options) {
    auto& h = platform::host();
    const std::string file = hostPath(path);
    std::optional<SettingsLock> lock;
    if (!holdsHere(file)) {
        lock.emplace(path, options.wait);
        if (!lock->held()) {
            if (lock->error() == EWOULDBLOCK)
                qWarning("No exclusive lock on %s within %lld ms: not written", qPrintable(path),
                         static_cast<long long>(options.wait.count()));
            else
                qWarning("Lock file of %s cannot be used: %s; not written", qPrintable(path),
                         std::strerror(lock->error()));
            return lock->error();
        }
    }
    // The document as it stands now, under the locks.
    const SettingsRead current = decide(path, readPair(path), options.check, options.copyMayStandIn);
    if (current.outcome == SettingsRead::NoVerdict) {
        qCritical("%s not written: what it holds now could not be judged", qPrintable(path));
        return EAGAIN;
    }
    if (current.outcome == SettingsRead::Missing && !options.mayCreate) return ENOENT;
    const std::optional<QByteArray> changed = change(current);
    if (!changed) return ECANCELED;
    const QByteArray sealed = sealDocument(*changed, current.nextSequence);
    switch (options.check(sealed)) {
    case SchemaVerdict::Valid: break;
    case SchemaVerdict::Invalid:
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return EINVAL;
    case SchemaVerdict::Unavailable:
        qCritical("%s not written: no check of the new document could be made", qPrintable(path));
        return EAGAIN;
    }
    // Nothing replaces a damaged document before it is kept.
    if ((current.outcome == SettingsRead::Damaged || current.outcome == SettingsRead::FromCopy) &&
        !keepDamaged(path, current.damaged)) {
        const int err = failure();
        qCritical("%s not written: its damaged document could not be kept in %s: %s", qPrintable(path),
                  qPrintable(keptFolderOf(path)), std::strerror(err));
        return err;
    }
    if (current.outcome == SettingsRead::Missing) {
        platform::UniqueFd fd(h.open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, options.mode));
        if (!fd.valid()) return failure();
        if (h.fchmod(fd.get(), options.mode) != 0) return failure();
        return writeSteps(std::move(fd), sealed);
    }
    platform::UniqueFd fd(h.open(file, O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return failure();
    if (options.copy != SecondCopy::None) {
        const QString copyPath = secondCopyOf(path);
        platform::UniqueFd copy(h.open(hostPath(copyPath), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        const bool absent = !copy.valid() && errno == ENOENT;
        if (absent && options.copy == SecondCopy::Always && layOutSecondCopy(path) == 0)
            copy.reset(h.open(hostPath(copyPath), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        const int copyError = copy.valid() ? 0 : failure();
        struct stat st {};
        if (copy.valid() && h.fstat(fd.get(), &st) == 0)
            h.fchmod(copy.get(), st.st_mode & 0777);  // read by no more users than the file
        if (!copy.valid() && absent && options.copy == SecondCopy::IfPresent) {
            // none laid out: the file alone, as always
        } else if (!copy.valid()) {
            // Its higher number keeps the stale copy from standing in for
            // the file later; a tear of this write cannot be put right.
            qCritical("Second copy %s cannot be written: %s; %s written alone, and a power cut during its "
                      "writes cannot be put right from the copy",
                      qPrintable(copyPath), std::strerror(copyError), qPrintable(path));
        } else if (int err = writeSteps(std::move(copy), sealed)) {
            return err;  // the file is left as it is: whole
        }
    }
    return writeSteps(std::move(fd), sealed);
}

}  // namespace common
