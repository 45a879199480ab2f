#include "ec_wdt_record.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/log.h"
#include "platform/host.h"

namespace boardio::ecwdt {
namespace {

constexpr const char* kTag = "EcWDT.cpp";
constexpr mode_t kMode = 0644;

std::string objectName() { return platform::ipcName(kRecordName); }

// Closes the shared-memory descriptor on every way out.
class ShmFd {
public:
    explicit ShmFd(int fd) : fd_(fd) {}
    ~ShmFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ShmFd(const ShmFd&) = delete;
    ShmFd& operator=(const ShmFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// 0 when the object may be trusted, else EPERM (with an error line).
int checkOwner(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    bool ownerOk = st.st_uid == 0 || st.st_uid == ::geteuid();
    bool writableByOthers = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (ownerOk && !writableByOthers) return 0;
    Log_Error(kTag, "%s - refusing shm %s owned by uid %d with mode %o", __func__, kRecordName,
              static_cast<int>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777));
    return EPERM;
}

// Opens the record for writing, creating it when missing: a descriptor, or
// -1 with *err set. An object left by another user would make every start and
// keep-alive fail while the watchdog runs: root removes it and makes its own
// (exclusively); anyone else refuses it.
int openForWriting(int* err) {
    std::string name = objectName();
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, kMode);
        if (fd >= 0) {
            // The process's umask must not decide who may read it.
            if (::fchmod(fd, kMode) == 0) return fd;
            *err = errno;
            ::close(fd);
            return -1;
        }
        if (errno != EEXIST) break;
        fd = ::shm_open(name.c_str(), O_RDWR, 0);
        if (fd < 0) {
            if (errno == ENOENT) continue;
            break;
        }
        int refused = checkOwner(fd);
        if (!refused) return fd;
        ::close(fd);
        if (::geteuid() != 0) {
            *err = refused;
            return -1;
        }
        Log_Error(kTag, "%s - removing the refused shm %s", __func__, kRecordName);
        if (::shm_unlink(name.c_str()) != 0 && errno != ENOENT) break;
    }
    *err = errno ? errno : EPERM;
    return -1;
}

}  // namespace

int writeRecord(int64_t seconds) {
    int err = 0;
    int fd = openForWriting(&err);
    if (fd < 0) return err;
    ShmFd guard(fd);
    if (::ftruncate(fd, sizeof seconds) != 0) return errno;
    if (::pwrite(fd, &seconds, sizeof seconds, 0) != static_cast<ssize_t>(sizeof seconds)) return errno ? errno : EIO;
    return 0;
}

int readRecord(int64_t* seconds) {
    int fd = ::shm_open(objectName().c_str(), O_RDONLY, 0);
    if (fd < 0) return errno;
    ShmFd guard(fd);
    if (int err = checkOwner(fd)) return err;
    // A short object would fault when mapped and read; treat it as unreadable.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (st.st_size < static_cast<off_t>(sizeof *seconds)) return EIO;
    void* map = ::mmap(nullptr, sizeof *seconds, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return errno;
    *seconds = *static_cast<const int64_t*>(map);
    ::munmap(map, sizeof *seconds);
    return 0;
}

int removeRecord() {
    if (::shm_unlink(objectName().c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

}  // namespace boardio::ecwdt
