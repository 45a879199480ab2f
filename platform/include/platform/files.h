// Small file helpers on top of platform::host(). They add no policy of
// their own: results mirror the calls below them.
#pragma once

#include <fcntl.h>

#include <optional>
#include <string>

#include "platform/host.h"

namespace platform {

// Owns a descriptor opened through the host; closes it through the host.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~UniqueFd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) host().close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Whole file (up to maxBytes). nullopt with errno set when it cannot be opened or read.
std::optional<std::string> readFile(const std::string& path, size_t maxBytes = 1 << 20);

// Writes data to an existing file (O_WRONLY|O_TRUNC unless flags say
// otherwise). 0 on success, else the errno of the failing step.
int writeFile(const std::string& path, const std::string& data, int flags = O_WRONLY | O_TRUNC, mode_t mode = 0644);

// Writes all `size` bytes at the descriptor's offset (EINTR retried).
// 0 on success, else the errno of the failing write.
int writeAll(int fd, const void* data, size_t size);

// lstat succeeds (a dangling link counts).
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// Replaces the file's contents so that a crash leaves either the old or the
// new contents: writes a temporary file in the same folder, syncs it, keeps
// the old file's owner and mode, and renames it over the old one.
// 0 on success, else the errno of the failing step (the old file is intact).
enum class ReplaceMode { KeepOld, Fixed };
// With ReplaceMode::Fixed the new file always gets newFileMode (set on the
// descriptor, whatever the umask) and the caller's owner.
// The temporary file is named "<file>.tmp.<pid>.<n>"; ones a killed writer
// of the same user left behind are removed at the next replace of the same
// file.
int replaceFileAtomically(const std::string& path, const std::string& data, mode_t newFileMode = 0644,
                          ReplaceMode how = ReplaceMode::KeepOld);

// Removes the temporary files of replaces of `path` that never finished
// (their writer no longer holds its lock on them) and that belong to the
// calling user (effective uid). The number removed.
int removeAbandonedTemporaries(const std::string& path);

// fsync of the folder holding `path`, so a rename or a new name in it
// survives a power cut. 0 on success, else the errno of the failing step.
int syncFolderOf(const std::string& path);

}  // namespace platform
