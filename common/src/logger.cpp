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
#include <condition_variable>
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

// Lines that wait while another thread writes: a burst beyond this waits
// for the writer rather than growing the queue without end.
constexpr size_t kMaxWaitingBytes = 256 * 1024;
// A line up to this size is built in the thread's own buffer.
constexpr size_t kThreadLineBytes = 2048;

// One thread at a time writes to the file (its turn): it takes every line
// waiting, writes them with one write(2) and goes on until none is left.
// The others only add their line and go on, so no thread waits on another
// one's system call, and a write cut short (a full disk) is finished or
// given up before anything else reaches the file: no line is ever torn by
// another's. A warning or worse waits until it is written.
struct Writer {
    // Guards the queue and the turn; never held across a system call.
    std::mutex mutex;
    std::condition_variable turnMoved;  // a batch went out, or the turn ended
    std::string waiting;                // lines for the file, in the order they came
    qint64 waitingSecond = 0;           // the moment of the latest waiting line
    bool writing = false;               // a thread has the turn
    quint64 queued = 0;                 // bytes ever added to `waiting`
    quint64 handled = 0;                // of those, written (or given up)
    std::atomic<bool> open{false};

    // The file: touched only by the thread whose turn it is.
    std::string batch;
    int fd = -1;
    qint64 size = 0;  // of the current file: only this process writes it
    QString application;
    QString fileName;
    qint64 fileSecond = 0;   // the moment in the file's name, seconds since the epoch
    qint64 triedSecond = 0;  // a roll-over failed in this second: the next try waits for the next
    bool torn = false;       // the last write stopped inside a line
};

void beforeFork();
void afterForkInParent();
void afterForkInChild();

// Made on first use and never destroyed: messages may still come while the
// process's static objects go away.
Writer& writer() {
    static auto* w = [] {
        auto* made = new Writer;
        ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
        return made;
    }();
    return *w;
}

// A child gets neither the lines waiting (the parent writes them) nor a
// turn that a thread it does not have held.
void beforeFork() { writer().mutex.lock(); }
void afterForkInParent() { writer().mutex.unlock(); }
void afterForkInChild() {
    Writer& w = writer();
    w.waiting.clear();
    w.batch.clear();
    w.writing = false;
    w.handled = w.queued;
    w.mutex.unlock();
}

// Set while this thread has the turn: a message raised then (by the writer
// itself) must not wait for the turn again.
thread_local bool t_insideWriter = false;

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

void closeFile(Writer& w) {
    if (w.fd >= 0) platform::host().close(w.fd);
    w.fd = -1;
}

// The log folder may be writable by every user: a name planted there as a
// link, a FIFO or a second name of another file must not take root's lines.
// The file in use is given up only once the new one is open, so a name that
// cannot be opened never ends the log. Runs in the caller's turn.
bool openFile(Writer& w, const QString& application) {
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
    closeFile(w);
    w.application = application;
    w.fileSecond = second;
    w.fileName = name;
    w.fd = fd;
    w.size = st.st_size;
    w.torn = false;
    w.open.store(true, std::memory_order_release);
    return true;
}

void rollOver(Writer& w) {
    // Within the second the file began, the name is the same: keep writing
    // to it and try again once the clock moved on.
    const qint64 second = secondOf(nowMs());
    if (second == w.fileSecond) return;
    if (fileNameFor(w.application, QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime)) == w.fileName) {
        w.fileSecond = second;  // a local hour that repeats
        return;
    }
    // Not opened: the lines go on into the current file, and the first line
    // of a later second tries again.
    if (openFile(w, w.application))
        deleteOldLogs();
    else
        w.triedSecond = second;
}

// Writes the batch whole: a write cut short goes on from where it stopped,
// and nothing of another thread comes between. On a failure (a full disk)
// the rest is given up; the next batch then starts on a line of its own.
void writeBatch(Writer& w, qint64 lastSecond) {
    if (w.fd < 0) return;
    auto& h = platform::host();
    if (w.torn && h.write(w.fd, "\n", 1) == 1) {
        ++w.size;
        w.torn = false;
    }
    const char* data = w.batch.data();
    const size_t size = w.batch.size();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = h.write(w.fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    w.size += static_cast<qint64>(done);
    if (done < size && done > 0) w.torn = data[done - 1] != '\n';
    if (w.size > kMaxFileBytes && lastSecond != w.fileSecond && lastSecond != w.triedSecond) rollOver(w);
}

// The thread whose turn it is writes what waits until nothing is left; with
// endTurn it then gives the turn up in the same step, so no line is left
// behind with nobody to write it.
void writeWaiting(Writer& w, bool endTurn) {
    std::unique_lock<std::mutex> lock(w.mutex);
    while (!w.waiting.empty()) {
        w.batch.swap(w.waiting);
        const qint64 second = w.waitingSecond;
        lock.unlock();
        writeBatch(w, second);
        const size_t written = w.batch.size();
        w.batch.clear();
        lock.lock();
        w.handled += written;
        w.turnMoved.notify_all();
    }
    if (!endTurn) return;
    w.writing = false;
    t_insideWriter = false;
    w.turnMoved.notify_all();
}

// Waits for the turn (opening, rolling over or closing the file).
void takeTurn(Writer& w) {
    std::unique_lock<std::mutex> lock(w.mutex);
    w.turnMoved.wait(lock, [&] { return !w.writing; });
    w.writing = true;
    t_insideWriter = true;
}

qint64 threadIdNumber() {
    return static_cast<qint64>(reinterpret_cast<intptr_t>(QThread::currentThreadId()));
}

// A warning, a critical or a fatal message is on the file before the
// handler returns: a crash right after it loses nothing of it.
bool mustLandAtOnce(QtMsgType type) {
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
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
    takeTurn(w);
    writeWaiting(w, false);  // into the file they were meant for
    const bool opened = openFile(w, application);
    writeWaiting(w, true);
    return opened;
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
    takeTurn(w);
    w.open.store(false, std::memory_order_release);
    writeWaiting(w, false);
    closeFile(w);
    writeWaiting(w, true);  // a line that came meanwhile is dropped
}

void myMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_insideWriter) {
        const QByteArray line = formatLine(type, context, message, processId(), threadIdNumber(), nowLocal());
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        return;
    }
    Writer& w = writer();
    if (!w.open.load(std::memory_order_acquire)) return;
    // The line is built in the thread's own buffer before any lock. Its
    // time is the moment the message was raised.
    const qint64 ms = nowMs();
    const qint64 second = secondOf(ms);
    thread_local LineStamp stamp;
    thread_local bool stampValid = false;
    if (!stampValid || stamp.second != second) {
        stamp = stampFor(QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime));
        stampValid = true;
    }
    thread_local char threadLine[kThreadLineBytes];  // plain characters: still there while the process ends
    std::string longLine;
    char* line = threadLine;
    const size_t bound = lineBound(context, message);
    if (bound > sizeof threadLine) {
        longLine.resize(bound);
        line = longLine.data();
    }
    const size_t length = writeLine(line, type, context, message, processId(), threadIdNumber(), stamp,
                                    static_cast<int>(ms - second * 1000));

    std::unique_lock<std::mutex> lock(w.mutex);
    w.turnMoved.wait(lock, [&] { return !w.writing || w.waiting.size() < kMaxWaitingBytes; });
    w.waiting.append(line, length);
    w.waitingSecond = second;
    w.queued += length;
    const quint64 mine = w.queued;
    if (w.writing) {
        // The thread writing takes this line with the next batch.
        if (!mustLandAtOnce(type)) return;
        w.turnMoved.wait(lock, [&] { return w.handled >= mine || !w.writing; });
        if (w.handled >= mine) return;
    }
    w.writing = true;
    t_insideWriter = true;
    lock.unlock();
    writeWaiting(w, true);
}

}  // namespace logger
