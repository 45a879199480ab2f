// The log writer: files, roll-over and the message handler.
#include "common/logger.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "common/program_directory.h"
#include "log_line.h"
#include "platform/host.h"

namespace logger {
namespace {
// A program that logs into a folder of its own (set before logging starts).
QString& folderOverride() {
    static auto* f = new QString;
    return *f;
}
mode_t g_fileMode = 0666;
}  // namespace

namespace {

struct Writer {
    // Shared by the threads writing a line (each line is one write to a file
    // opened for appending, so lines stay whole); held alone to open, roll
    // over or close the file.
    std::shared_mutex lock;
    std::atomic<bool> open{false};
    int fd = -1;
    std::atomic<qint64> size{0};  // of the current file: only this process writes it
    QString application;
    QString fileName;
    qint64 fileSecond = 0;  // the moment in the file's name, seconds since the epoch
};

// Made on first use and never destroyed: messages may still come while the
// process's static objects go away.
Writer& writer() {
    static auto* w = new Writer;
    return *w;
}

// Set while this thread holds the writer's lock: a message raised then (by
// the writer itself) must not wait on that lock again.
thread_local bool t_insideWriter = false;

class Holding {
public:
    explicit Holding(Writer& w) : guard_(w.lock) { t_insideWriter = true; }
    ~Holding() { t_insideWriter = false; }

private:
    std::lock_guard<std::shared_mutex> guard_;
};

class Sharing {
public:
    explicit Sharing(Writer& w) : guard_(w.lock) { t_insideWriter = true; }
    ~Sharing() { t_insideWriter = false; }

private:
    std::shared_lock<std::shared_mutex> guard_;
};

qint64 nowMs() {
    timespec t = platform::host().now(CLOCK_REALTIME);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

QDateTime nowLocal() { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime); }

qint64 secondOf(qint64 ms) { return ms >= 0 ? ms / 1000 : (ms - 999) / 1000; }

// getpid() is a system call each time; the process keeps its id (a forked
// child learns its own).
pid_t g_pid = 0;
pid_t processId() {
    static const bool once = [] {
        g_pid = ::getpid();
        ::pthread_atfork(nullptr, nullptr, [] { g_pid = ::getpid(); });
        return true;
    }();
    (void)once;
    return g_pid;
}

QString fileNameFor(const QString& application, const QDateTime& at) {
    return QStringLiteral("%1/%2_Log_%3__%4.txt")
        .arg(logFolder(), application, at.toString(QStringLiteral("yyyy_MM_dd")),
             at.toString(QStringLiteral("hh_mm_ss")));
}

bool writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        ssize_t n = platform::host().write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

void closeLocked(Writer& w) {
    if (w.fd >= 0) platform::host().close(w.fd);
    w.fd = -1;
    w.open.store(false, std::memory_order_release);
}

// The log folder may be writable by every user: a name planted there as a
// link, a FIFO or a second name of another file must not take root's lines.
// The file in use is given up only once the new one is open, so a name that
// cannot be opened never ends the log.
bool openLocked(Writer& w, const QString& application) {
    const qint64 second = secondOf(nowMs());
    const QString name = fileNameFor(application, QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime));
    auto& h = platform::host();
    int fd = h.open(name.toStdString(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, g_fileMode);
    if (fd < 0) {
        qWarning("Unable to open log file %s", qPrintable(name));
        return false;
    }
    struct stat st {};
    if (h.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        h.close(fd);
        qWarning("Log file %s is not a file of its own, not written", qPrintable(name));
        return false;
    }
    if (h.fchmod(fd, g_fileMode) != 0)
        qWarning("Unable to set Prmission to log file %d %s", __LINE__, qPrintable(name));
    closeLocked(w);
    w.application = application;
    w.fileSecond = second;
    w.fileName = name;
    w.fd = fd;
    w.size.store(st.st_size);
    w.open.store(true, std::memory_order_release);
    return true;
}

void rollOverLocked(Writer& w) {
    // Within the second the file began, the name is the same: keep writing
    // to it and try again at the next line.
    const qint64 second = secondOf(nowMs());
    if (second == w.fileSecond) return;
    if (fileNameFor(w.application, QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime)) == w.fileName) {
        w.fileSecond = second;  // a local hour that repeats
        return;
    }
    // Not opened: the lines go on into the current file, and the next line
    // tries again.
    if (openLocked(w, w.application)) deleteOldLogs();
}

qint64 threadIdNumber() {
    return static_cast<qint64>(reinterpret_cast<intptr_t>(QThread::currentThreadId()));
}

}  // namespace

void setLogFolder(const QString& folder, mode_t fileMode) {
    folderOverride() = folder;
    g_fileMode = fileMode;
}

QString logFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return common::programDirectory() + QStringLiteral("/logs");
}

bool initLogFileName(const QString& application) {
    Writer& w = writer();
    Holding hold(w);
    return openLocked(w, application);
}

void deleteOldLogs() {
    auto& h = platform::host();
    const std::string folder = logFolder().toStdString();
    auto names = h.listDir(folder);
    if (!names) return;
    struct Entry {
        timespec modified;
        std::string path;
    };
    std::vector<Entry> files;
    for (const auto& n : *names) {
        if (n == "." || n == "..") continue;
        struct stat st {};
        std::string path = folder + "/" + n;
        if (h.lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({st.st_mtim, path});
    }
    if (files.size() <= static_cast<size_t>(kMaxFiles)) return;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
        if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec < b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec < b.modified.tv_nsec;
        return a.path < b.path;
    });
    for (size_t i = 0; i + kMaxFiles < files.size(); ++i) h.unlink(files[i].path);
}

void finishLogging() {
    Writer& w = writer();
    Holding hold(w);
    closeLocked(w);
}

void myMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_insideWriter) {
        const QByteArray line = formatLine(type, context, message, processId(), threadIdNumber(), nowLocal());
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        return;
    }
    Writer& w = writer();
    if (!w.open.load(std::memory_order_acquire)) return;
    // The line is built before the lock is taken, so the lock covers only
    // the write, the size check and a roll-over. Its time is the moment the
    // message was raised.
    const qint64 ms = nowMs();
    const qint64 second = secondOf(ms);
    thread_local LineStamp stamp;
    thread_local bool stampValid = false;
    if (!stampValid || stamp.second != second) {
        stamp = stampFor(QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime));
        stampValid = true;
    }
    const QByteArray line = buildLine(type, context, message, processId(), threadIdNumber(), stamp,
                                      static_cast<int>(ms - second * 1000));
    {
        Sharing share(w);
        if (w.fd < 0) return;
        if (!writeAll(w.fd, line)) return;
        if (w.size.fetch_add(line.size()) + line.size() <= kMaxFileBytes) return;
    }
    Holding hold(w);
    if (w.fd >= 0 && w.size.load() > kMaxFileBytes) rollOverLocked(w);  // unless another thread did
}

}  // namespace logger
