/*
 * Reads and writes one firmware variable as a file, working around the immutable flag that Linux
 * puts on many of them. GetVar reads through a scratch buffer and copies out no more than the
 * caller asked for. SetVar opens the file for reading, lifts the flag through that descriptor,
 * opens it again for writing and checks that both descriptors name the same file. A guard object
 * puts the old flags back when SetVar returns. Failures are reported as false plus an errno value.
 */
#include "efi/efi_vars.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"

namespace boardio {
namespace {

// Puts the flags read before the write back on the read descriptor, whatever
// way SetVar leaves: a variable the firmware wants immutable must not stay
// open to deletion because a write failed.
class ImmutableRestore {
public:
    // Borrows the descriptor without owning it, so fd must stay open until this object is
    // destroyed.
    ImmutableRestore(int fd, unsigned int flags) : fd_(fd), flags_(flags) {}
    ~ImmutableRestore() {
        int f = static_cast<int>(flags_);
        platform::host().ioctl(fd_, FS_IOC_SETFLAGS, &f);
    }
    // A copy would restore the flags a second time, possibly on a descriptor closed by then.
    ImmutableRestore(const ImmutableRestore&) = delete;
    ImmutableRestore& operator=(const ImmutableRestore&) = delete;

private:
    int fd_;
    unsigned int flags_;
};

}  // namespace

EfiVars::EfiVars(const char* guid, const char* name) : guid_(guid), name_(name), maxSize_(1024) {}

std::string EfiVars::path() const { return "/sys/firmware/efi/efivars/" + name_ + "-" + guid_; }

bool EfiVars::GetVar(uint8_t* buffer, size_t length, size_t* lengthRead, int* error) {
    if (length > maxSize_) {
        *error = EOVERFLOW;
        return false;
    }
    platform::UniqueFd fd(platform::host().open(path(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        *error = errno;
        return false;
    }
    // Reading at full size lets lengthRead show that the file is longer than the caller's buffer:
    // with length 260 and a 300-byte file, 260 bytes are copied and lengthRead is 300.
    std::vector<uint8_t> scratch(maxSize_);
    ssize_t n = platform::host().read(fd.get(), scratch.data(), scratch.size());
    if (n < 0) {
        *error = errno;
        return false;
    }
    std::memcpy(buffer, scratch.data(), std::min(static_cast<size_t>(n), length));
    *lengthRead = static_cast<size_t>(n);
    return true;
}

bool EfiVars::EfiVarsMutable(int fd, unsigned int* flags) {
    int f = 0;
    if (platform::host().ioctl(fd, FS_IOC_GETFLAGS, &f) != 0) return false;
    *flags = static_cast<unsigned int>(f);
    if (!(*flags & FS_IMMUTABLE_FL)) return true;
    int writable = static_cast<int>(*flags & ~static_cast<unsigned int>(FS_IMMUTABLE_FL));
    return platform::host().ioctl(fd, FS_IOC_SETFLAGS, &writable) == 0;
}

bool EfiVars::SetVar(const uint8_t* buffer, size_t length, int* error) {
    const std::string p = path();
    platform::UniqueFd readFd(platform::host().open(p, O_RDONLY | O_CLOEXEC));
    struct stat first {};
    if (!readFd.valid() || platform::host().fstat(readFd.get(), &first) != 0) {
        *error = errno;
        return false;
    }
    unsigned int flags = 0;
    // True only if the flag was set and has been cleared. If the flags cannot be read or changed,
    // the write is still tried and its own error is reported.
    bool cleared = EfiVarsMutable(readFd.get(), &flags) && (flags & FS_IMMUTABLE_FL);
    // Declared after readFd and before writeFd: locals are destroyed in reverse, so the write
    // descriptor closes first, then the flags return, and only then does readFd close.
    std::optional<ImmutableRestore> restore;
    if (cleared) restore.emplace(readFd.get(), flags);

    platform::UniqueFd writeFd(platform::host().open(p, O_WRONLY | O_CLOEXEC));
    struct stat second {};
    if (!writeFd.valid() || platform::host().fstat(writeFd.get(), &second) != 0) {
        *error = errno;
        return false;
    }
    // The path was opened twice, so it could name another file the second time; device and inode
    // together prove that the flags were cleared on the file about to be written.
    if (first.st_dev != second.st_dev || first.st_ino != second.st_ino) {
        *error = EINVAL;
        return false;
    }
    // One call must carry the attribute word and all the data, because efivarfs takes each write
    // as a complete new value.
    ssize_t n = platform::host().write(writeFd.get(), buffer, length);
    if (n < 0 || static_cast<size_t>(n) != length) {
        *error = n < 0 ? errno : EIO;
        return false;
    }
    return true;
}

}  // namespace boardio
