// panelapp on a small board, against anchors built with the same compiler
// and Qt, in one run (scripts/panelapp-bench.sh runs it on an emulated
// board, inside the namespaces of boardemu-nsrun and a virtual X server,
// with boardlinkd and guardservice as root and the programs as uid 65534):
//
//   start   start to first painted window (the program's own report,
//           --first-paint), panelapp against an empty 1280 x 720 window;
//           medians of the starts, taken in turn with a pause between
//           them and the order turned round each round. Goal: ratio <= 2.0;
//           the ratio against the same window with the style sheet and 20
//           labels is reported beside it.
//   cpu     CPU time of panelapp's threads on its first page (the hardware
//           information page with its live charts) against a bare
//           QApplication event loop over the same seconds, per thread:
//           each window of --cpu-window seconds (60) as it ends (a thread
//           again whenever its share moved by 0.1 point or more from the
//           first window), then the whole run. The emulator's timer watcher ("emu-timers") is the
//           board's, not panelapp's, and is shown apart. Goal: <= 2 % of
//           one core, over the run and in every window.
//   watcher the application watcher's cost as panelapp pays it: panelapp's
//           own threads on the hardware information page, as in cpu, over
//           --cpu-seconds, with the board's application list holding one
//           application (watched-0) while it runs beside 10 other processes,
//           then five beside 200, each case's processes started asleep
//           before panelapp (`sleep` under the applications' names as the
//           desktop user, the others as root), after one round of the
//           first case not counted (a fresh board's first panelapp costs
//           more); then one application with 200 processes of its name
//           beside 10, all asleep and all not responding (each waiting in a
//           futex), and one running, one not running (no process of its
//           name) and one not responding beside 1000; --watched=APPS,OTHERS
//           adds a case (repeatable). The board's list is put back at the end.
//           Goals: five beside 200, and one of 200 processes running or not
//           responding, <= 2 % of one core and <= 1.5 x one beside 10; each
//           case beside 1000 <= 2 %.
//   memory  resident memory of panelapp while it shows each page in turn
//           for --page-seconds (10 minutes unless given), every --rss-every
//           seconds (30), against the empty-window anchor sampled alongside.
//           Goal: at the end, panelapp / anchor <= 2.25, and flat: no page
//           grows by more than 1 MB over its time.
//
//   panelapp_bench BUILD BOARD [--short] [--starts=N] [--cpu-seconds=S]
//                  [--cpu-window=S] [--page-seconds=S] [--rss-every=S]
//                  [--only=start|cpu|watcher|memory] [--watched=APPS,OTHERS]
//                  [--panelapp=PATH]
//
// --panelapp: another panelapp program in place of BUILD's (a build kept
// aside, for before and after in one session); the anchors stay BUILD's.
// --short: one start, 3 s of CPU in windows of 1 s (1 s a watcher case),
// 1 s a page (a test runs it so; nothing is judged there).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <linux/futex.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Options {
    QString build;
    QString board;
    bool isShort = false;
    int starts = 5;
    int cpuSeconds = 60;
    int cpuWindow = 60;
    int watchSeconds = 60;  // a watcher case: --cpu-seconds, 1 s in the short form
    int pageSeconds = 600;
    int rssEvery = 30;
    QString only;
    QString panelapp;
    std::vector<std::pair<int, int>> watched;  // --watched=APPS,OTHERS, after the two standard cases
};

// A program as the desktop user (uid 65534) on the board, as the demo runs
// panelapp: from an argument vector, the board's folder the working one; its
// own group the one the X server's key is for (display_key_group of
// scripts/lib/x-display.sh), which the user's other processes lack.
class Program {
public:
    Program(const Options& o, const QString& path, const QStringList& arguments) {
        const QString tmp = o.board + "/tmp";
        process_.setWorkingDirectory(o.board);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setProgram("setpriv");
        process_.setArguments(QStringList{"--reuid=65534", "--regid=65533", "--groups=65534", "env", "HOME=" + tmp,
                                          "TMPDIR=" + tmp, "XDG_RUNTIME_DIR=" + tmp + "/run", "QT_QPA_PLATFORM=xcb",
                                          path} +
                              arguments);
    }
    ~Program() { stop(); }

    bool start() {
        process_.start();
        return process_.waitForStarted(10000);
    }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

private:
    QProcess process_;
};

// The first-paint report, once the program has written it (bounded wait;
// none when the program ended first).
std::optional<qint64> waitFirstPaint(Program& program, const QString& file, int limitMs = 60000) {
    const qint64 deadline = monotonicNs() + static_cast<qint64>(limitMs) * 1000000;
    while (monotonicNs() < deadline) {
        const bool ended = !program.running();
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 ns = f.readAll().trimmed().toLongLong(&ok);
            if (ok) return ns;
        }
        if (ended) return std::nullopt;
        QThread::msleep(5);
    }
    return std::nullopt;
}

// A file the desktop user may write, gone before the start.
QString reportFile(const Options& o, const QString& name) {
    const QString path = o.board + "/tmp/" + name;
    QFile::remove(path);
    return path;
}

// Start to first paint of one program, in milliseconds.
std::optional<double> startToPaint(const Options& o, const QString& path, const QStringList& extra) {
    const QString file = reportFile(o, "first-paint");
    Program p(o, path, QStringList{"--first-paint", file} + extra);
    const qint64 t0 = monotonicNs();
    if (!p.start()) return std::nullopt;
    const std::optional<qint64> painted = waitFirstPaint(p, file);
    if (!painted) return std::nullopt;
    return static_cast<double>(*painted - t0) / 1e6;
}

QString panelapp(const Options& o) { return o.panelapp.isEmpty() ? o.build + "/app/src/panelapp" : o.panelapp; }
QString anchor(const Options& o) { return o.build + "/app/bench/panelapp_anchor_bench"; }

QString textAnchor(const Options& o) { return o.build + "/app/bench/panelapp_text_anchor_bench"; }

// Each program starts after a pause, once the one before has gone: a start
// right after a kill pays for the teardown (the empty window's QApplication
// took 192 ms right after one, 45 ms after a pause). The order turns round
// every round, so no program always starts first.
bool measureStart(const Options& o) {
    struct Contender {
        const char* name;
        QString path;
        std::vector<double> ms;
    };
    std::vector<Contender> all = {
        {"panelapp", panelapp(o), {}}, {"empty window", anchor(o), {}}, {"text window", textAnchor(o), {}}};
    const auto pause = [] { QThread::msleep(300); };
    // One of each first: the files and fonts in the page cache.
    for (const Contender& c : all) {
        startToPaint(o, c.path, {});
        pause();
    }
    for (int i = 0; i < o.starts; ++i) {
        std::vector<size_t> order = {0, 1, 2};
        if (i % 2) std::reverse(order.begin(), order.end());
        for (size_t k : order) {
            const std::optional<double> ms = startToPaint(o, all[k].path, {});
            if (!ms) {
                std::printf("  start %d: %s did not paint (it ended, or 60 s passed)\n", i + 1, all[k].name);
                return false;
            }
            all[k].ms.push_back(*ms);
            pause();
        }
        std::printf("  start %d (%s first): panelapp %7.1f ms, empty window %7.1f ms, text window %7.1f ms\n", i + 1,
                    all[order[0]].name, all[0].ms.back(), all[1].ms.back(), all[2].ms.back());
    }
    const double app = median(all[0].ms), empty = median(all[1].ms), text = median(all[2].ms);
    std::printf("start to first painted window (median of %d): panelapp %.1f ms, empty 1280x720 window %.1f ms, "
                "the same with the style sheet and 20 labels %.1f ms\n",
                o.starts, app, empty, text);
    std::printf("  ratio panelapp / empty window: %.2f (goal <= 2.0)%s\n", app / empty,
                o.isShort            ? " [short run: not judged]"
                : app / empty <= 2.0 ? " met"
                                     : " NOT met");
    std::printf("  ratio panelapp / text window: %.2f (reported beside it); text / empty window: %.2f\n", app / text,
                text / empty);
    return true;
}

struct ThreadTime {
    std::string name;
    long long ticks = 0;
};

// utime + stime of each thread of `pid`, by thread id.
std::map<long, ThreadTime> threadTimes(qint64 pid) {
    std::map<long, ThreadTime> out;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + "/" + tid + "/stat");
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = f.readAll();
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 13) continue;
        out[tid.toLong()] = {stat.mid(open + 1, close - open - 1).toStdString(),
                             fields[11].toLongLong() + fields[12].toLongLong()};
    }
    return out;
}

double percentOfCore(long long ticks, double seconds) {
    return 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

using ThreadTimes = std::map<long, ThreadTime>;

// Ticks `tid` spent between two snapshots (a thread that began in between
// counts from zero).
long long spent(const ThreadTimes& before, const ThreadTimes& after, long tid) {
    auto it = before.find(tid);
    return after.at(tid).ticks - (it == before.end() ? 0 : it->second.ticks);
}

struct CpuSplit {
    long long own = 0, main = 0, watcher = 0;
};

// panelapp's ticks between two snapshots: its own threads, the main thread
// among them, and the emulator's timer watcher apart.
CpuSplit splitCpu(const ThreadTimes& before, const ThreadTimes& after, qint64 pid) {
    CpuSplit out;
    for (const auto& [tid, t] : after) {
        const long long ticks = spent(before, after, tid);
        (t.name == "emu-timers" ? out.watcher : out.own) += ticks;
        if (tid == static_cast<long>(pid)) out.main = ticks;
    }
    return out;
}

long long totalTicks(const ThreadTimes& before, const ThreadTimes& after) {
    long long ticks = 0;
    for (const auto& [tid, t] : after) ticks += spent(before, after, tid);
    return ticks;
}

// A thread's share is told again in a window once it moved this far from
// its share in the first window (about six ticks of a 60 s window).
constexpr double kNoticeablePoints = 0.1;

// panelapp and the bare event loop over --cpu-seconds, in windows of
// --cpu-window seconds (the last may be shorter), so a rise shows: each window's
// figures as it ends, a thread whenever its share moved noticeably from
// the first window, then the whole run by thread.
bool measureCpu(const Options& o) {
    const QString file = reportFile(o, "first-paint");
    Program app(o, panelapp(o), {"--first-paint", file});
    Program bare(o, anchor(o), {});
    if (!app.start() || !bare.start() || !waitFirstPaint(app, file)) {
        std::printf("  panelapp did not paint its window (it ended, or 60 s passed)\n");
        return false;
    }
    QThread::sleep(o.isShort ? 1 : 5);  // past the start-up work
    const ThreadTimes appBefore = threadTimes(app.pid());
    const ThreadTimes bareBefore = threadTimes(bare.pid());
    const qint64 t0 = monotonicNs();

    ThreadTimes appLast = appBefore, bareLast = bareBefore;
    qint64 last = t0;
    std::map<long, double> firstShare;  // by thread, over the first window
    std::vector<double> ownByWindow;
    const int windows = (o.cpuSeconds + o.cpuWindow - 1) / o.cpuWindow;
    std::printf("CPU in windows of up to %d s (panelapp's own threads; main thread; the emulator's timer watcher; "
                "bare QApplication event loop):\n",
                o.cpuWindow);
    for (int w = 0; w < windows; ++w) {
        const qint64 due = t0 + static_cast<qint64>(std::min(o.cpuSeconds, (w + 1) * o.cpuWindow)) * 1000000000;
        while (monotonicNs() < due) QThread::msleep(std::min<qint64>(500, (due - monotonicNs()) / 1000000 + 1));
        if (!app.running()) {
            std::printf("  panelapp ended in window %d\n", w + 1);
            return false;
        }
        const ThreadTimes appNow = threadTimes(app.pid());
        const ThreadTimes bareNow = threadTimes(bare.pid());
        const qint64 now = monotonicNs();
        const double seconds = static_cast<double>(now - last) / 1e9;
        const CpuSplit split = splitCpu(appLast, appNow, app.pid());
        ownByWindow.push_back(percentOfCore(split.own, seconds));
        std::printf("  window %2d (%4.0f-%4.0f s): own %5.2f %%, main %5.2f %%, watcher %5.2f %%, bare %5.2f %%\n", w + 1,
                    static_cast<double>(last - t0) / 1e9, static_cast<double>(now - t0) / 1e9, ownByWindow.back(),
                    percentOfCore(split.main, seconds), percentOfCore(split.watcher, seconds),
                    percentOfCore(totalTicks(bareLast, bareNow), seconds));
        for (const auto& [tid, t] : appNow) {
            const double share = percentOfCore(spent(appLast, appNow, tid), seconds);
            if (w == 0) {
                firstShare[tid] = share;
                continue;
            }
            const auto first = firstShare.find(tid);
            const double was = first == firstShare.end() ? 0.0 : first->second;
            if (std::abs(share - was) >= kNoticeablePoints)
                std::printf("    %-16s %6ld %6.2f %% (first window %.2f %%)\n", t.name.c_str(), tid, share, was);
        }
        appLast = appNow;
        bareLast = bareNow;
        last = now;
    }
    const double seconds = static_cast<double>(last - t0) / 1e9;

    std::printf("CPU over %.0f s on the hardware information page (live charts, 3 s poll), by thread:\n", seconds);
    for (const auto& [tid, t] : appLast) {
        const long long ticks = spent(appBefore, appLast, tid);
        if (ticks > 0) std::printf("  %-16s %6ld %6.2f %%\n", t.name.c_str(), tid, percentOfCore(ticks, seconds));
    }
    const CpuSplit split = splitCpu(appBefore, appLast, app.pid());
    const double ownPercent = percentOfCore(split.own, seconds);
    std::printf(
        "  panelapp's own threads %.2f %% of one core, main thread %.2f %%, the emulator's timer watcher "
        "%.2f %%; bare QApplication event loop %.2f %%\n",
        ownPercent, percentOfCore(split.main, seconds), percentOfCore(split.watcher, seconds),
        percentOfCore(totalTicks(bareBefore, bareLast), seconds));
    if (ownByWindow.size() > 1) {
        std::string list;
        for (double p : ownByWindow) list += (list.empty() ? "" : ", ") + QString::number(p, 'f', 2).toStdString();
        const double highest = *std::max_element(ownByWindow.begin(), ownByWindow.end());
        std::printf("  panelapp's own threads by window: %s %%; last minus first %+.2f, highest %.2f %% (goal <= 2 %% "
                    "in every window)%s\n",
                    list.c_str(), ownByWindow.back() - ownByWindow.front(), highest,
                    o.isShort        ? " [short run: not judged]"
                    : highest <= 2.0 ? " met"
                                     : " NOT met");
    }
    std::printf("  panelapp's own threads: %.2f %% (goal <= 2 %%)%s\n", ownPercent,
                o.isShort           ? " [short run: not judged]"
                : ownPercent <= 2.0 ? " met"
                                    : " NOT met");
    return true;
}

// The desktop operator's application list and its second copy as they
// were before the watcher cases, put back in place (owner and mode kept)
// once panelapp has ended.
class AppList {
public:
    explicit AppList(const Options& o) {
        const QString file = o.board + QStringLiteral(BOARD_QT_PROGRAM_DIR) + "/WatchDogTimer.data.xml";
        paths_ = {file, file + ".copy"};
        for (const QString& path : paths_) {
            QFile f(path);
            saved_.push_back(f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt);
        }
    }
    ~AppList() {
        for (size_t i = 0; i < paths_.size(); ++i)
            if (!saved_[i])
                QFile::remove(paths_[i]);
            else if (!put(paths_[i], *saved_[i]))
                std::printf("  could not put the application list %s back\n", qPrintable(paths_[i]));
    }
    bool found() const { return saved_[0].has_value(); }

    // APPS applications, monitoring on, as the page stores them, written
    // while panelapp is not running: unsealed, as a hand-made list (readers
    // take it as it stands), and the second copy the same, so no stale
    // copy of another list is left beside it.
    // `timeOut`: seconds not responding before a restart (a hung case
    // outlasts its measure with 300).
    bool write(int apps, int timeOut = 60) const {
        QByteArray list = "<ArrayOfWdtApplication>\n";
        for (int i = 0; i < apps; ++i)
            list += QStringLiteral(" <WdtApplication>\n"
                                   "  <Name>watched-%1</Name>\n"
                                   "  <Path>%2</Path>\n"
                                   "  <TimeOutValue>%3</TimeOutValue>\n"
                                   "  <FailureMax>0</FailureMax>\n"
                                   "  <FailureCount>0</FailureCount>\n"
                                   "  <MonitoringEnabled>true</MonitoringEnabled>\n"
                                   "  <LedMonitoringEnabled>true</LedMonitoringEnabled>\n"
                                   "  <FirstFailureFlag>true</FirstFailureFlag>\n"
                                   "  <State>NOT_RUNNING</State>\n"
                                   "  <_previousState>NOT_RUNNING</_previousState>\n"
                                   "  <IsValidationEnabled>false</IsValidationEnabled>\n"
                                   " </WdtApplication>\n")
                        .arg(i)
                        .arg(watchedPath(i))
                        .arg(timeOut)
                        .toUtf8();
        list += "</ArrayOfWdtApplication>\n";
        return put(paths_[0], list) && put(paths_[1], list);
    }

    static QString watchedPath(int i) { return QStringLiteral("/opt/watched/watched-%1").arg(i); }

private:
    // In place: the file keeps its owner and mode (the desktop user's). A
    // second copy that was missing is made like the file.
    bool put(const QString& path, const QByteArray& bytes) const {
        const bool existed = QFile::exists(path);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return false;
        f.close();
        if (existed || path == paths_[0]) return true;
        QFile::setPermissions(path, QFile::permissions(paths_[0]));
        const QByteArray from = QFile::encodeName(paths_[0]), to = QFile::encodeName(path);
        struct stat st {};
        return ::stat(from.constData(), &st) == 0 && ::chown(to.constData(), st.st_uid, st.st_gid) == 0;
    }

    std::vector<QString> paths_;
    std::vector<std::optional<QByteArray>> saved_;
};

// Processes asleep under names of our choosing (`sleep infinity` with
// another argv[0]): the watched applications as the desktop user, the
// others as root, as most of a board's are. Killed and reaped when it goes;
// killed with this program too.
class Sleepers {
public:
    Sleepers() = default;
    Sleepers(const Sleepers&) = delete;
    Sleepers& operator=(const Sleepers&) = delete;
    ~Sleepers() { stop(); }

    // `hung`: this program again, waiting in a futex for good (the hang
    // rule's not responding), in place of `sleep`, and in panelapp's group
    // (Program): the kernel shows a process's wait channel only to one of
    // its user and group, and panelapp, reading "0", would judge it running.
    bool start(const std::string& argv0, bool desktopUser, bool hung = false) {
        std::string first = argv0, duration = hung ? "--hang" : "infinity";
        char* argv[] = {first.data(), duration.data(), nullptr};
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0) return false;
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only system calls between fork and exec: the parent has threads.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(126);
            for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
            const gid_t group = hung ? 65533 : 65534;
            if (desktopUser && (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                                ::setresuid(65534, 65534, 65534) != 0))
                ::_exit(126);
            ::execv(hung ? "/proc/self/exe" : "/usr/bin/sleep", argv);
            ::_exit(127);
        }
        ::close(null);
        if (pid < 0) return false;
        started_.push_back({pid, argv0});
        return true;
    }

    // Every one asleep under its name with its start behind it (its CPU time
    // still over 200 ms), within 60 s.
    bool settle() const {
        for (int round = 0; round < 300; ++round) {
            bool asleep = true;
            long long before = 0, after = 0;
            for (const auto& [pid, argv0] : started_) {
                QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
                asleep = asleep && cmdline.open(QIODevice::ReadOnly) &&
                         cmdline.readAll().split('\0').value(0).toStdString() == argv0;
                const std::optional<std::pair<char, long long>> s = stateAndTicks(pid);
                asleep = asleep && s && s->first == 'S';
                if (s) before += s->second;
            }
            QThread::msleep(200);
            for (const auto& [pid, argv0] : started_)
                if (const auto s = stateAndTicks(pid)) after += s->second;
            if (asleep && before == after) return true;
        }
        return false;
    }

    void stop() {
        for (const auto& [pid, argv0] : started_) ::kill(pid, SIGKILL);
        // Killed children are reaped at once as a rule; bounded all the same.
        const qint64 deadline = monotonicNs() + 10'000'000'000LL;
        for (const auto& [pid, argv0] : started_)
            while (::waitpid(pid, nullptr, WNOHANG) == 0 && monotonicNs() < deadline) QThread::msleep(5);
        started_.clear();
    }

private:
    static std::optional<std::pair<char, long long>> stateAndTicks(pid_t pid) {
        QFile f(QString("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray stat = f.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) return std::nullopt;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 13 || fields[0].isEmpty()) return std::nullopt;
        return std::make_pair(fields[0].at(0), fields[11].toLongLong() + fields[12].toLongLong());
    }

    std::vector<std::pair<pid_t, std::string>> started_;
};

// The processes this PID namespace shows: what the watcher scans.
int processCount() {
    int n = 0;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        n += numeric ? 1 : 0;
    }
    return n;
}

// Whether panelapp's newest log shows every watched application in `state`:
// the page's list logs each application's state whenever the watcher
// reports a change ("App Running Status : [1]" is running, [0] not
// running, [2] not responding).
bool watcherSees(const Options& o, int apps, int state) {
    QDir logs(o.board + QStringLiteral(BOARD_QT_PROGRAM_DIR) + "/logs");
    const QStringList files = logs.entryList({"panelapp_Log_*.txt"}, QDir::Files, QDir::Name);
    if (files.isEmpty()) return false;
    QFile f(logs.filePath(files.last()));
    if (!f.open(QIODevice::ReadOnly)) return false;
    std::map<int, bool> running;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype at = line.indexOf("Application Name :[watched-");
        if (at < 0) continue;
        bool ok = false;
        const int i = line.mid(at + 27, line.indexOf(']', at) - at - 27).toInt(&ok);
        if (ok) running[i] = line.contains(QStringLiteral("App Running Status : [%1]").arg(state).toUtf8());
    }
    for (int i = 0; i < apps; ++i)
        if (!running[i]) return false;
    return true;
}

// A case: APPS applications, each with PER processes of its name (0: not
// running), all asleep or all hung, beside OTHERS other processes.
struct WatchedCase {
    int apps = 1;
    int others = 10;
    int per = 1;
    bool hung = false;
};

QString watchedCaseTitle(const WatchedCase& c) {
    static const char* const words[] = {"no", "one", "two", "three", "four", "five"};
    const QString count = c.apps >= 0 && c.apps <= 5 ? QString(words[c.apps]) : QString::number(c.apps);
    const QString what = c.per == 0  ? QStringLiteral(" not running")
                         : c.per > 1 ? QStringLiteral(" of %1 processes%2").arg(c.per).arg(c.hung ? " all not responding" : "")
                         : c.hung    ? QStringLiteral(" not responding")
                                     : QString();
    return QStringLiteral("%1 application%2%3 beside %4 processes")
        .arg(count)
        .arg(c.apps == 1 ? "" : "s")
        .arg(what)
        .arg(c.others);
}

// One case: the list with APPS applications, the processes asleep, then
// panelapp on its first page, its own threads' CPU over --cpu-seconds.
std::optional<double> measureWatchedCase(const Options& o, const AppList& list, const WatchedCase& c,
                                         const QString& note = {}) {
    const QString title = note + watchedCaseTitle(c);
    if (!list.write(c.apps, c.hung ? 300 : 60)) {
        std::printf("  %s: cannot write the application list\n", qPrintable(title));
        return std::nullopt;
    }
    Sleepers sleepers;
    for (int i = 0; i < c.apps; ++i)
        for (int k = 0; k < c.per; ++k)
            if (!sleepers.start(AppList::watchedPath(i).toStdString(), true, c.hung)) {
                std::printf("  %s: cannot start watched-%d\n", qPrintable(title), i);
                return std::nullopt;
            }
    for (int i = 0; i < c.others; ++i)
        if (!sleepers.start("/usr/sbin/other-" + std::to_string(i), false)) {
            std::printf("  %s: cannot start another process\n", qPrintable(title));
            return std::nullopt;
        }
    if (!sleepers.settle()) {
        std::printf("  %s: the processes did not settle asleep in 60 s\n", qPrintable(title));
        return std::nullopt;
    }
    const QString file = reportFile(o, "first-paint");
    Program app(o, panelapp(o), {"--first-paint", file});
    if (!app.start() || !waitFirstPaint(app, file)) {
        std::printf("  %s: panelapp did not paint its window (it ended, or 60 s passed)\n", qPrintable(title));
        return std::nullopt;
    }
    const int state = c.hung ? 2 : c.per == 0 ? 0 : 1;
    bool seen = c.apps == 0;
    for (int i = 0; i < 50 && !seen; ++i, QThread::msleep(200)) seen = watcherSees(o, c.apps, state);
    if (!seen)
        std::printf("  %s: panelapp's log does not show every application in state %d (10 s)\n", qPrintable(title),
                    state);
    QThread::sleep(o.isShort ? 1 : 5);  // past the start-up work
    const int table = processCount();
    const ThreadTimes before = threadTimes(app.pid());
    const qint64 t0 = monotonicNs();
    const qint64 due = t0 + static_cast<qint64>(o.watchSeconds) * 1000000000;
    while (monotonicNs() < due) QThread::msleep(std::min<qint64>(500, (due - monotonicNs()) / 1000000 + 1));
    const ThreadTimes after = threadTimes(app.pid());
    const double seconds = static_cast<double>(monotonicNs() - t0) / 1e9;
    if (!app.running()) {
        std::printf("  %s: panelapp ended\n", qPrintable(title));
        return std::nullopt;
    }
    const CpuSplit split = splitCpu(before, after, app.pid());
    const double own = percentOfCore(split.own, seconds);
    std::printf("  %-60s table %4d: own threads %5.2f %%, main thread %5.2f %%; by thread:", qPrintable(title), table,
                own, percentOfCore(split.main, seconds));
    for (const auto& [tid, t] : after) {
        const long long ticks = spent(before, after, tid);
        if (ticks > 0 && t.name != "emu-timers")
            std::printf(" %s %.2f", t.name.c_str(), percentOfCore(ticks, seconds));
    }
    std::printf("\n");
    return own;
}

// A goal's line: "ok" or "OVER", not judged in the short form.
const char* verdict(const Options& o, bool met) { return o.isShort ? " [short run: not judged]" : met ? " ok" : " OVER"; }

// The application watcher's cost as panelapp pays it: its own threads on
// the hardware information page with one application beside 10 other
// processes and five beside 200 (then each --watched case), the board's
// list put back at the end.
bool measureWatcher(const Options& o) {
    const AppList list(o);
    if (!list.found()) {
        std::printf("  the board has no application list\n");
        return false;
    }
    std::printf("the application watcher's cost: panelapp's own threads on the hardware information page, %d s a "
                "case, watched applications and other processes asleep (table: the processes panelapp sees):\n",
                o.watchSeconds);
    // The first panelapp on a fresh board costs more for a minute or so
    // (its main thread 1.6 to 2.1 % where the same case later took 1.0 to
    // 1.3 %), which would flatter the ratio: one round first, not counted.
    if (!o.isShort) measureWatchedCase(o, list, {1, 10}, "(warm-up) ");
    const std::optional<double> one = measureWatchedCase(o, list, {1, 10});
    bool ok = one.has_value();
    // Against one beside 10: five beside 200, and one of 200 processes all
    // running or all hung.
    for (const WatchedCase& c : {WatchedCase{5, 200}, WatchedCase{1, 10, 200}, WatchedCase{1, 10, 200, true}}) {
        const std::optional<double> cost = measureWatchedCase(o, list, c);
        ok = cost && ok;
        if (!one || !cost) continue;
        const double ratio = *one > 0 ? *cost / *one : HUGE_VAL;
        std::printf("  %s: %.2f %% of one core, %.2fx one beside 10 (goal <= 2 %% and <= 1.5x)%s\n",
                    qPrintable(watchedCaseTitle(c)), *cost, ratio, verdict(o, *cost <= 2.0 && *one > 0 && ratio <= 1.5));
    }
    // Whatever state the application is in, beside 1000 processes.
    const int others = o.isShort ? 100 : 1000;
    for (const WatchedCase& c : {WatchedCase{1, others}, WatchedCase{1, others, 0}, WatchedCase{1, others, 1, true}}) {
        const std::optional<double> cost = measureWatchedCase(o, list, c);
        ok = cost && ok;
        if (cost)
            std::printf("  %s: %.2f %% of one core (goal <= 2 %%)%s\n", qPrintable(watchedCaseTitle(c)), *cost,
                        verdict(o, *cost <= 2.0));
    }
    for (const auto& [apps, others] : o.watched) ok = measureWatchedCase(o, list, {apps, others}) && ok;
    return ok;
}

long residentKb(qint64 pid) {
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The page log: a first line with every page's key, then one line per page
// shown, the current one last.
QStringList pageLog(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Resident memory while panelapp shows each page in turn for --page-seconds,
// sampled every --rss-every seconds with the anchor's in the same run, half
// an interval off the page switches so each sample falls on one page.
bool measureMemory(const Options& o) {
    const QString appFile = reportFile(o, "first-paint");
    const QString anchorFile = reportFile(o, "anchor-first-paint");
    const QString logFile = reportFile(o, "page-log");
    Program app(o, panelapp(o),
                {"--first-paint", appFile, "--cycle-pages", QString::number(o.pageSeconds * 1000), "--page-log", logFile});
    Program window(o, anchor(o), {"--first-paint", anchorFile});
    if (!app.start() || !window.start() || !waitFirstPaint(app, appFile) || !waitFirstPaint(window, anchorFile)) {
        std::printf("  no first paint (a program ended, or 60 s passed)\n");
        return false;
    }
    const qint64 start = monotonicNs();
    QStringList log;
    for (int i = 0; i < 100 && log.size() < 2; ++i, QThread::msleep(100)) log = pageLog(logFile);
    const qsizetype pages = log.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (log.size() < 2 || pages == 0) {
        std::printf("  panelapp logs no pages (10 s passed)\n");
        return false;
    }
    std::printf("resident memory, each of %d pages for %d s, every %d s (the empty-window QApplication alongside):\n",
                static_cast<int>(pages), o.pageSeconds, o.rssEvery);
    struct Sample {
        double second;
        QString page;
        long app, anchor;
    };
    std::vector<Sample> samples;
    const qint64 everyMs = static_cast<qint64>(o.rssEvery) * 1000;
    const qint64 totalMs = static_cast<qint64>(pages) * o.pageSeconds * 1000;
    for (qint64 dueMs = everyMs / 2; dueMs < totalMs; dueMs += everyMs) {
        const qint64 due = start + dueMs * 1000000;
        while (monotonicNs() < due) QThread::msleep(std::min<qint64>(200, (due - monotonicNs()) / 1000000 + 1));
        log = pageLog(logFile);
        if (!app.running() || log.size() < 2) {
            std::printf("  panelapp ended\n");
            return false;
        }
        samples.push_back({static_cast<double>(monotonicNs() - start) / 1e9, log.last(), residentKb(app.pid()),
                           residentKb(window.pid())});
        const Sample& s = samples.back();
        std::printf("  %7.1f s  %-14s %7ld kB  anchor %7ld kB  ratio %.2f\n", s.second, qPrintable(s.page), s.app,
                    s.anchor, static_cast<double>(s.app) / static_cast<double>(s.anchor));
    }
    if (samples.empty()) {
        std::printf("  no sample: --rss-every is longer than the pages' time\n");
        return false;
    }
    // Per page: the first sample after the switch may still build it; from
    // then on the page's samples should stay flat.
    long worstGrowth = 0;
    QString worstPage;
    std::printf("  per page, resident memory over its time (first, last sample; growth):\n");
    for (size_t i = 0; i < samples.size();) {
        size_t j = i;
        while (j + 1 < samples.size() && samples[j + 1].page == samples[i].page) ++j;
        const long growth = samples[j].app - samples[i].app;
        std::printf("    %-14s %7ld kB .. %7ld kB  %+ld kB over %d samples\n", qPrintable(samples[i].page),
                    samples[i].app, samples[j].app, growth, static_cast<int>(j - i + 1));
        if (growth > worstGrowth) {
            worstGrowth = growth;
            worstPage = samples[i].page;
        }
        i = j + 1;
    }
    const Sample& last = samples.back();
    const double ratio = static_cast<double>(last.app) / static_cast<double>(last.anchor);
    std::printf("  after %d pages of %d s: panelapp %ld kB, empty-window QApplication %ld kB: ratio %.2f (goal <= 2.25)%s\n",
                static_cast<int>(pages), o.pageSeconds, last.app, last.anchor, ratio,
                o.isShort       ? " [short run: not judged]"
                : ratio <= 2.25 ? " met"
                                : " NOT met");
    std::printf("  largest growth on one page: %+ld kB (%s; goal <= 1024)%s\n", worstGrowth,
                worstPage.isEmpty() ? "none" : qPrintable(worstPage),
                o.isShort             ? " [short run: not judged]"
                : worstGrowth <= 1024 ? " met"
                                      : " NOT met");
    return true;
}

int intArgument(const char* arg, const char* name, int fallback) {
    const size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 ? std::max(1, std::atoi(arg + n)) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    // A watched process that hangs: waits in a futex for good (Sleepers).
    if (argc == 2 && std::strcmp(argv[1], "--hang") == 0) {
        static int word = 0;
        for (;;) ::syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication core(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: panelapp_bench BUILD BOARD [--short] [--starts=N] [--cpu-seconds=S] [--cpu-window=S] "
                     "[--page-seconds=S] [--rss-every=S] [--only=start|cpu|watcher|memory] [--watched=APPS,OTHERS] "
                     "[--panelapp=PATH]\n");
        return 2;
    }
    Options o;
    o.build = QString::fromLocal8Bit(argv[1]);
    o.board = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            o.isShort = true;
            o.starts = 1;
            o.cpuSeconds = 3;
            o.watchSeconds = 1;
            o.cpuWindow = 1;
            o.pageSeconds = 1;
            o.rssEvery = 1;
        }
    }
    for (int i = 3; i < argc; ++i) {
        o.starts = intArgument(argv[i], "--starts=", o.starts);
        o.cpuSeconds = intArgument(argv[i], "--cpu-seconds=", o.cpuSeconds);
        o.watchSeconds = intArgument(argv[i], "--cpu-seconds=", o.watchSeconds);
        o.cpuWindow = intArgument(argv[i], "--cpu-window=", o.cpuWindow);
        o.pageSeconds = intArgument(argv[i], "--page-seconds=", o.pageSeconds);
        o.rssEvery = intArgument(argv[i], "--rss-every=", o.rssEvery);
        if (std::strncmp(argv[i], "--only=", 7) == 0) o.only = QString::fromLocal8Bit(argv[i] + 7);
        if (std::strncmp(argv[i], "--panelapp=", 11) == 0) o.panelapp = QString::fromLocal8Bit(argv[i] + 11);
        int apps = 0, others = 0;
        if (std::sscanf(argv[i], "--watched=%d,%d", &apps, &others) == 2 && apps >= 0 && others >= 0)
            o.watched.push_back({apps, others});
    }
    bool ok = true;
    if (o.only.isEmpty() || o.only == "start") ok = measureStart(o) && ok;
    if (o.only.isEmpty() || o.only == "cpu") ok = measureCpu(o) && ok;
    if (o.only.isEmpty() || o.only == "watcher") ok = measureWatcher(o) && ok;
    if (o.only.isEmpty() || o.only == "memory") ok = measureMemory(o) && ok;
    return ok ? 0 : 1;
}
