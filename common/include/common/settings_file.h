// Reading and writing the settings files that two programs share.
//
// Readers hold a shared lock while they take their copy; a writer that
// rewrites a file in place holds the exclusive one. Nobody waits longer than
// kLockWait for a lock: the service's main thread also feeds the hardware
// watchdog, so it goes on without the lock rather than stall.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace common {

inline constexpr std::chrono::milliseconds kLockWait{200};

// Mode of the settings files both programs write: root and the desktop
// operator's group may write them, nobody else.
inline constexpr mode_t kSharedSettingsMode = 0664;

// The desktop operator's group (install setting BOARD_DESKTOP_GID).
gid_t desktopGroup();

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

// Rewrites an existing file in place under an exclusive lock. The file keeps
// its inode, owner and mode, and whatever a kill or a power cut leaves of it
// reads as the old document or the new one (it may end in blanks): a longer
// document first grows the file by blanks, the new one padded to the file's
// length then goes over it in one write, and the blanks are cut last; each
// step is synced.
// 0 on success, else the errno of the failing step (ENOENT: no such file).
int writeInPlace(const QString& path, const QByteArray& contents);

// Makes a file that does not exist yet (never follows a link, never
// replaces anything) with `mode` and writes it under an exclusive lock.
// 0 on success, else the errno of the failing step (EEXIST: already there).
int writeNew(const QString& path, const QByteArray& contents, mode_t mode);

// Replaces the file (made when missing) by a new one with `mode`, through a
// temporary file renamed over it: a crash leaves the old or the new file,
// never a part. 0 on success, else the errno of the failing step.
int replaceWhole(const QString& path, const QByteArray& contents, mode_t mode);

}  // namespace common
