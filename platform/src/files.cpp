#include "platform/files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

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

static int writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = host().write(fd, data.data() + done, data.size() - done);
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
    if (int e = writeAll(fd.get(), data)) return e;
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

int replaceFileAtomically(const std::string& path, const std::string& data, mode_t newFileMode, ReplaceMode how) {
    static std::atomic<unsigned> counter{0};
    struct stat old {};
    bool hadOld = how == ReplaceMode::KeepOld && host().stat(path, &old) == 0;
    std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    UniqueFd fd(
        host().open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, hadOld ? (old.st_mode & 07777) : newFileMode));
    if (!fd.valid()) return errno ? errno : EIO;
    int err = 0;
    if (how == ReplaceMode::Fixed && host().fchmod(fd.get(), newFileMode) != 0) err = errno ? errno : EIO;
    if (!err) err = writeAll(fd.get(), data);
    if (!err && host().fsync(fd.get()) != 0) err = errno ? errno : EIO;
    int fdNum = fd.release();
    if (host().close(fdNum) != 0 && !err) err = errno ? errno : EIO;
    if (!err && hadOld) {
        // Keep owner and mode of the file we replace; a failed chown (not
        // root) is not fatal, the contents matter more.
        host().chmod(tmp, old.st_mode & 07777);
        host().chown(tmp, old.st_uid, old.st_gid);
    }
    if (!err && host().rename(tmp, path) != 0) err = errno ? errno : EIO;
    if (err) {
        host().unlink(tmp);
        return err;
    }
    // Make the rename itself durable.
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    UniqueFd dfd(host().open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.valid()) host().fsync(dfd.get());
    return 0;
}

}  // namespace platform
