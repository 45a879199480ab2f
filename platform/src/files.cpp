#include "platform/files.h"

#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace platform {

std::optional<std::string> readFile(const std::string& path, size_t maxBytes) {
    UniqueFd fd(host().open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::string out;
    char buf[4096];
    while (out.size() < maxBytes) {
        size_t want = std::min(sizeof buf, maxBytes - out.size());
        ssize_t n = host().read(fd.get(), buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

int writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = host().write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno ? errno : EIO;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

int writeFile(const std::string& path, const std::string& data, int flags, mode_t mode) {
    UniqueFd fd(host().open(path, flags | O_CLOEXEC, mode));
    if (!fd.valid()) return errno ? errno : EIO;
    if (int e = writeAll(fd.get(), data.data(), data.size())) return e;
    int fdNum = fd.release();
    if (host().close(fdNum) != 0) return errno ? errno : EIO;
    return 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return host().lstat(path, &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return host().stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

int failure() { return errno ? errno : EIO; }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string temporaryPrefix(const std::string& path) {
    auto slash = path.find_last_of('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
}

// "<pid>.<n>", the rest of a temporary file's name.
bool isTemporarySuffix(const std::string& rest) {
    auto dot = rest.find('.');
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    return dot != std::string::npos && digits(rest.substr(0, dot)) && digits(rest.substr(dot + 1));
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int removeAbandonedTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = temporaryPrefix(path);
    auto names = host().listDir(folder);
    if (!names) return 0;
    int removed = 0;
    for (const std::string& name : *names) {
        if (name.compare(0, prefix.size(), prefix) != 0 || !isTemporarySuffix(name.substr(prefix.size()))) continue;
        const std::string full = folder + "/" + name;
        UniqueFd fd(host().open(full, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) continue;
        // Its writer holds the exclusive lock until the rename: still at work.
        if (host().flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Another user's is not ours to remove, whoever runs the replace.
        struct stat held {}, named {};
        if (host().fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() ||
            host().lstat(full, &named) != 0 || !sameFile(held, named))
            continue;
        if (host().unlink(full) == 0) ++removed;
    }
    return removed;
}

namespace {

// "<pid>.<n>" with n drawn from the kernel's random source: another user
// who may create files in the folder cannot take the name first (a count
// could be guessed and pre-created, failing every save).
std::string temporaryName(const std::string& path) {
    uint64_t n = 0;
    if (::getrandom(&n, sizeof n, 0) != ssize_t(sizeof n)) {
        // A kernel without getrandom: time and a count still differ from
        // any earlier name of this process.
        static std::atomic<uint64_t> counter{0};
        n = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 1000003u + counter++;
    }
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(n);
}

}  // namespace

int replaceFileAtomically(const std::string& path, const std::string& data, mode_t newFileMode, ReplaceMode how) {
    struct stat old {};
    bool hadOld = how == ReplaceMode::KeepOld && host().stat(path, &old) == 0;
    // What a kill or power cut left of earlier replaces (each a full copy,
    // secrets included) goes before a new one is made.
    removeAbandonedTemporaries(path);
    std::string tmp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 3 && !fd.valid(); ++attempt) {
        tmp = temporaryName(path);
        fd = UniqueFd(host().open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  hadOld ? (old.st_mode & 07777) : newFileMode));
        if (!fd.valid()) {
            // Taken already: another name.
            if (errno == EEXIST) continue;
            return failure();
        }
        // Held until the rename: it tells a clean-up of another writer that
        // this file is in use. One that took it first has removed the name.
        struct stat held {}, named {};
        if (host().flock(fd.get(), LOCK_EX) != 0 || host().fstat(fd.get(), &held) != 0) return failure();
        if (host().lstat(tmp, &named) != 0 || !sameFile(held, named)) fd.reset();
    }
    if (!fd.valid()) return EAGAIN;
    int err = 0;
    if (how == ReplaceMode::Fixed && host().fchmod(fd.get(), newFileMode) != 0) err = failure();
    if (!err) err = writeAll(fd.get(), data.data(), data.size());
    if (!err && host().fsync(fd.get()) != 0) err = failure();
    if (!err && hadOld) {
        // Keep owner and mode of the file we replace; a failed chown (not
        // root) is not fatal, the contents matter more.
        host().chmod(tmp, old.st_mode & 07777);
        host().chown(tmp, old.st_uid, old.st_gid);
    }
    if (!err && host().rename(tmp, path) != 0) err = failure();
    if (err) {
        host().unlink(tmp);
        return err;
    }
    // The data is on disk (fsync above) and in place: closing only drops
    // the lock.
    fd.reset();
    return syncFolderOf(path);
}

int syncFolderOf(const std::string& path) {
    UniqueFd dfd(host().open(folderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dfd.valid() || host().fsync(dfd.get()) != 0) return failure();
    return 0;
}

}  // namespace platform
