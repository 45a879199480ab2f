// Reading and writing the settings files that two programs share.
//
// A file rewritten in place (panelapp's lists) has a lock file beside it
// ("<file>.lock", its owner's, 0660): the file itself is readable by every
// local user, and a lock on it would let any of them stall its writer, so
// the file's own lock is never taken. Readers hold the shared lock while they
// take their copy; a writer holds the exclusive one, and one that does not
// get it within kLockWait does not write. A file without a lock file has one
// writer that replaces it whole (replaceWhole): it is read without a lock,
// and, without a second copy either, without judging a seal (one there is an
// earlier build's).
//
// The one write of the model (rewriteSettings): under the lock the file
// is read as it stands (told whole or torn, see readSettings), the caller
// makes the new document from it, a document that is not whole is kept
// aside, then the second copy and the file get the new document sealed:
//   <!--settings-seq N-->            first, so a torn file still tells N
//   ...the document...
//   <!--settings-seal length=L crc32=C-->   L bytes before it, their CRC-32
// Readers that know nothing of it see two comments.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "common/schema_check.h"

namespace common {

inline constexpr std::chrono::milliseconds kLockWait{200};


// The desktop operator's group (install setting BOARD_DESKTOP_GID).
gid_t desktopGroup();

// Mode of a lock file: only its owner and group open it.
inline constexpr mode_t kLockFileMode = 0660;

// "<file>.lock": the lock of a file rewritten in place.
QString lockFileOf(const QString& path);
// "<file>.copy": a list's second copy, rewritten (and synced) before the list.
QString secondCopyOf(const QString& path);
// "<folder of file>/kept": where a damaged document is kept before anything
// replaces it. Only root and the owner of the lists write there (0700), so
// nobody else can fill it or put a file of theirs among the kept ones.
QString keptFolderOf(const QString& path);
inline constexpr mode_t kKeptFolderMode = 0700;
// Kept documents of one file; the oldest beyond it are removed.
inline constexpr int kKeptPerFile = 10;

// Makes `path`'s lock file when it is missing; run as root it is handed to
// `owner` and `group` with kLockFileMode, also when it was there already
// (a list's or a template's: the file's owner). Never follows a link. 0, or
// the errno of the failing step.
int layOutLockFile(const QString& path, uid_t owner, gid_t group);

// Makes `path`'s second copy when it is missing: the file's bytes, owner
// (when run as root), group and mode; run as root, one already there is
// handed to the file's owner, group and mode, unless it has another link
// (EMLINK). Never follows a link nor replaces anything. Run as root it also lays out the kept folder beside it for the
// file's owner (layOutKeptFolder). 0, or the errno of the failing step
// (ENOENT: no file).
int layOutSecondCopy(const QString& path);

// Makes `path`'s kept folder when it is missing (kKeptFolderMode); run as
// root it is handed to `owner`, also when it was there already. Never
// follows a link. 0, or the errno of the failing step.
int layOutKeptFolder(const QString& path, uid_t owner, gid_t group);

// The exclusive lock of a file's lock file while it lives (the lock file is
// made when missing and its folder lets this process make it), within
// `wait`. While it is held, the calling thread's
// readShared, readSettings, rewriteSettings and writeInPlace of that file
// go on under it rather than lock again.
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

// The whole file, read under its lock file's shared lock (a file without
// one: as it is). When the lock is not had within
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
// not whole after a power cut: rewriteSettings writes a second copy first.
// 0 on success, else the errno of the failing step (ENOENT: no such file).
int writeInPlace(const QString& path, const QByteArray& contents);

// Makes a file that does not exist yet (never follows a link, never
// replaces anything) with `mode` and writes it under its exclusive lock.
// 0 on success, else the errno of the failing step (EEXIST: already there).
int writeNew(const QString& path, const QByteArray& contents, mode_t mode);

// Replaces the file (made when missing) by a new one with `mode`, through a
// temporary file renamed over it: a crash leaves the old or the new file,
// never a part. 0 once the new file is in place (a folder sync that failed
// after the rename is logged), else the errno of the failing step.
int replaceWhole(const QString& path, const QByteArray& contents, mode_t mode);

// --- the seal of a whole document

// The document with its sequence number first and its length and checksum
// last (see the top of this file).
QByteArray sealDocument(const QByteArray& document, quint64 sequence);

struct SealCheck {
    enum State {
        Whole,     // sealed, and the seal matches
        Torn,      // a seal that does not match, or a sequence number without a seal
        Unsealed,  // neither: an earlier build's document (its schema decides)
    } state = Unsealed;
    // The sequence number at the start, when it reads as one (a torn file's
    // first sector is the old one or the new one); 0 for an unsealed one.
    std::optional<quint64> sequence;
};
SealCheck checkSeal(const QByteArray& bytes);

// --- the model's read and write

// A document's verdict from the caller's schema check; Unavailable is no
// verdict (the checker died, hung or could not start): nothing is decided.
using DocumentCheck = std::function<SchemaVerdict(const QByteArray&)>;

struct SettingsRead {
    enum Outcome {
        Whole,       // `document` is the file's, whole and valid
        FromCopy,    // the file is not whole or not valid (`damaged`); `document` is its copy's
        Damaged,     // the file is not whole or not valid and no copy may stand in (`damaged`)
        Missing,     // no file
        NoVerdict,   // unreadable now, or a check gave no verdict: read again later, decide nothing
    } outcome = NoVerdict;
    QByteArray document;
    QByteArray damaged;
    // Sequence number for the next write: above the file's and the copy's.
    quint64 nextSequence = 1;
    int error = 0;  // errno for NoVerdict from a read, else 0
};

// Reads `path` under its shared locks (or the caller's exclusive ones) and
// tells a whole document from a torn one: a sealed document of a file with a
// lock file or a second copy beside it must match its seal and pass `check`;
// any other must pass `check` (a file replaced whole is read as it is). When the file
// does not, its second copy stands in if it is whole, passes `check` and is
// not older than the file (its sequence number is at least the one the
// file's start still tells: a copy that missed later writes is never read
// back). `copyMayStandIn` false: the copy is not considered (the caller does
// not trust it). Nothing is written here.
SettingsRead readSettings(const QString& path, const DocumentCheck& check, bool copyMayStandIn = true);

// The second copy a rewrite writes (and syncs) before the file.
enum class SecondCopy {
    None,
    IfPresent,  // only where one was laid out
    Always,     // made where missing (layOutSecondCopy); one that cannot be written is logged
};

struct RewriteOptions {
    DocumentCheck check;  // the file's schema check
    SecondCopy copy = SecondCopy::None;
    bool copyMayStandIn = true;  // as readSettings
    bool mayCreate = false;    // a missing file is made with `mode`
    mode_t mode = 0644;
    std::chrono::milliseconds wait = kLockWait;
};

// The new document from the one the file holds now (`current.document` for
// Whole and FromCopy; empty for Damaged and Missing). nullopt: nothing is
// written (rewriteSettings answers ECANCELED).
using DocumentChange = std::function<std::optional<QByteArray>(const SettingsRead& current)>;

// The model's one write. Under the lock (within options.wait) the file is
// read as readSettings reads it; without a verdict nothing is written
// (EAGAIN). The change makes the new document from what the file holds; it
// is sealed with the next sequence number. A file that is not whole is kept
// in its kept folder first (keepDamaged), and when it cannot be kept nothing
// is written. Then the copy (options.copy) and the file are rewritten in place
// (writeInPlace's steps). A copy that cannot be written is logged ("written
// alone") and the file is written all the same: its higher sequence number
// keeps the stale copy from ever standing in for it. 0 on success, else the
// errno of the failing step (EWOULDBLOCK: a lock not had in time).
int rewriteSettings(const QString& path, const DocumentChange& change, const RewriteOptions& options);

// Keeps `bytes`, the damaged document of `path`, in keptFolderOf(path) as
// "<name>.damaged_<time>_<n>" (0600, never through a link), synced, and
// removes this file's kept documents beyond kKeptPerFile, oldest first (only
// names of this form that this user owns). The folder is made when missing;
// one that is not a folder of root's or this user's alone is not used.
// The kept file's path, or nullopt (errno set).
std::optional<QString> keepDamaged(const QString& path, const QByteArray& bytes);

}  // namespace common
