// Reading and writing the settings files that two programs share.
//
// A file rewritten in place has a lock file beside it ("<file>.lock", root's
// with the desktop operator's group, 0660): the file itself is readable by
// every local user, and a lock on it would let any of them stall its
// writers. Readers hold the shared lock while they take their copy; a writer
// holds the exclusive one, and one that does not get it within kLockWait
// does not write (the service's main thread also feeds the hardware
// watchdog, so it never waits longer).
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace common {

inline constexpr std::chrono::milliseconds kLockWait{200};

// Mode of the settings files both programs write: root and the desktop
// operator's group may write them, nobody else.
inline constexpr mode_t kSharedSettingsMode = 0664;

// The desktop operator's group (install setting BOARD_DESKTOP_GID).
gid_t desktopGroup();

// Mode of a lock file: only root and the desktop operator's group open it.
inline constexpr mode_t kLockFileMode = 0660;

// "<file>.lock": the lock of a file rewritten in place.
QString lockFileOf(const QString& path);
// "<file>.copy": a list's second copy, rewritten (and synced) before the list.
QString secondCopyOf(const QString& path);

// Makes `path`'s lock file when it is missing; run as root it is handed to
// `owner` and `group` with kLockFileMode, also when it was there already
// (the shared advanced settings: root and the desktop operator's group; a
// list: its owner). Never follows a link. 0, or the errno of the failing step.
int layOutLockFile(const QString& path, uid_t owner, gid_t group);

// Makes `path`'s second copy when it is missing: the file's bytes, owner
// (when run as root), group and mode. Never follows a link nor replaces
// anything. 0, or the errno of the failing step (ENOENT: no file).
int layOutSecondCopy(const QString& path);

// The exclusive lock of a file's lock file while it lives (the lock file is
// made when missing and its folder lets this process make it). While it is
// held, the calling thread's readShared, writeInPlace and writeInPlaceWithCopy
// of that file go on under it rather than lock again.
class SettingsLock {
public:
    explicit SettingsLock(const QString& path, std::chrono::milliseconds wait = kLockWait);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Why it is not held: EWOULDBLOCK when another writer or reader kept it
    // past the wait, else the errno of opening or making the lock file.
    int error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

// flock through the platform layer, retried until `wait` has passed.
// True when the lock is held.
bool lockWithin(int fd, int operation, std::chrono::milliseconds wait = kLockWait);

// A file that could not be locked is read again after a pause until two
// reads in a row agree, at most this many reads.
inline constexpr int kUnlockedReads = 20;
inline constexpr std::chrono::milliseconds kUnlockedReadPause{10};

// The whole file, read under a shared lock. When the lock is not had within
// kLockWait, the file is read without it and its bytes are taken only once
// two reads in a row agree (settledCopy). nullopt when it cannot be opened or
// read, errno EBUSY when it kept changing: not a judgement of the file, try
// again later.
std::optional<QByteArray> readShared(const QString& path);

// The reads readShared makes without the lock: `readWhole` gives the whole
// file from its start. The first copy that the next read gives again, with
// kUnlockedReadPause between reads; nullopt when a read fails (its errno) or
// no two of kUnlockedReads reads in a row agree (errno EBUSY).
std::optional<QByteArray> settledCopy(const std::function<std::optional<QByteArray>()>& readWhole);

// Rewrites an existing file in place under the exclusive lock of its lock
// file; without that lock within kLockWait nothing is written (EWOULDBLOCK).
// The file keeps its inode, owner and mode, and whatever a kill between two
// calls leaves of it reads as the old document or the new one (it may end
// in blanks): a longer document first grows the file by blanks, the new one
// padded to the file's length then goes over it in one write, and the
// blanks are cut last; each step is synced. A write of more than a page is
// not whole after a power cut: see writeInPlaceWithCopy.
// 0 on success, else the errno of the failing step (ENOENT: no such file).
int writeInPlace(const QString& path, const QByteArray& contents);

// writeInPlace of a list under its lock, its second copy first: the copy is
// rewritten and synced before the list is touched, so after a power cut at
// any point one of the two holds the old or the new document whole. A
// missing copy is made where the folder allows it; where it cannot be, the
// list is written alone (logged).
int writeInPlaceWithCopy(const QString& path, const QByteArray& contents);

// Makes a file that does not exist yet (never follows a link, never
// replaces anything) with `mode` and writes it under its exclusive lock.
// 0 on success, else the errno of the failing step (EEXIST: already there).
int writeNew(const QString& path, const QByteArray& contents, mode_t mode);

// Replaces the file (made when missing) by a new one with `mode`, through a
// temporary file renamed over it: a crash leaves the old or the new file,
// never a part. 0 on success, else the errno of the failing step.
int replaceWhole(const QString& path, const QByteArray& contents, mode_t mode);

}  // namespace common
