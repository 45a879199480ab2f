// The application watcher's CPU against the machine's processes: the
// watcher alone (its check loop, its samples on the pool) with watched
// applications running beside other processes, in a PID namespace of its
// own, so the process table holds exactly what the case asks.
//
//   boardemu-nsrun --pid appwatch_bench [--short] [--seconds=S] [--case=APPS,OTHERS ...]
//
// The program itself, started again asleep, stands in for each watched
// application (under its name) and for the other processes. Per case it
// reports the CPU of this whole process (every thread) over S
// seconds (20 unless given) in percent of one core, and the check passes
// per second. Goals: five applications beside 200 other processes at most
// 2 % of a core, and at most 1.5 x one application beside 10.
// --short: 1 s a case (a test runs it so; nothing is judged there).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppMonitorLinux.h"
#include "ProcessNames.h"
#include "WDTApplicationManager.h"
#include "emu/board.h"
#include "emu/profiles.h"
#include "platform/host.h"

extern char** environ;

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr const char* kAsleep = "--asleep";

// This program asleep under other names, ended and reaped when it goes.
class Processes {
public:
    explicit Processes(std::string program) : program_(std::move(program)) {}
    ~Processes() {
        for (pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    // Every one asleep with its start behind it (its CPU time still over
    // 200 ms): a start's mappings would slow the scans down. Bounded.
    bool settle() {
        for (int round = 0; round < 300; ++round) {
            unsigned long long before = 0, after = 0;
            bool asleep = true;
            for (pid_t pid : pids_) {
                const auto e = platform::processEntry(pid);
                asleep = asleep && e && e->state == 'S';
                if (e) before += e->cpuTicks;
            }
            QThread::msleep(200);
            for (pid_t pid : pids_)
                if (const auto e = platform::processEntry(pid)) after += e->cpuTicks;
            if (asleep && after == before) return true;
        }
        return false;
    }
    bool start(const std::string& argv0) {
        std::string first = argv0, asleep = kAsleep;
        char* argv[] = {first.data(), asleep.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
        pids_.push_back(pid);
        return true;
    }

private:
    std::string program_;
    std::vector<pid_t> pids_;
};

Wdt_Application watched(const std::string& name) {
    Wdt_Application app{};
    app.TimeOutValue = 60;
    app.MonitoringEnabled = true;
    app.LedMonitoringEnabled = true;
    app.FirstFailureFlag = true;
    std::strncpy(app.Name, name.c_str(), sizeof app.Name - 1);
    std::strncpy(app.Path, "/opt/watched", sizeof app.Path - 1);
    return app;
}

struct Figures {
    double percent = 0;
    double passesPerSecond = 0;
    size_t tableSize = 0;
    double scanMs = 0;
};

Figures measure(const std::string& program, int applications, int others, int seconds) {
    Processes processes(program);
    std::vector<Wdt_Application> apps;
    for (int i = 0; i < applications; ++i) {
        const std::string name = "watched-" + std::to_string(i);
        apps.push_back(watched(name));
        if (!processes.start("/opt/watched/" + name)) std::fprintf(stderr, "cannot start %s\n", name.c_str());
    }
    for (int i = 0; i < others; ++i)
        if (!processes.start("/usr/bin/other-" + std::to_string(i))) std::fprintf(stderr, "cannot start another\n");
    if (!processes.settle()) std::fprintf(stderr, "the other processes did not settle\n");
    Figures figures;
    figures.tableSize = platform::processTable().size();
    // A pass's scan alone, as the watcher makes them once the table is
    // known: the mean of as many as read every name again once.
    {
        appMonitor::ProcessNames names;
        std::vector<std::string> watchedNames;
        for (const Wdt_Application& app : apps) watchedNames.emplace_back(app.Name);
        (void)names.scan(watchedNames);
        QElapsedTimer scan;
        scan.start();
        for (unsigned long i = 0; i < appMonitor::ProcessNames::kRefreshListings; ++i) (void)names.scan(watchedNames);
        figures.scanMs = static_cast<double>(scan.nsecsElapsed()) / 1e6 / appMonitor::ProcessNames::kRefreshListings;
    }
    {
        appMonitor::AppMonitorLinux watcher(apps.data(), static_cast<int>(apps.size()),
                                            &appMonitor::WDTApplicationManager::LogginxgHandler,
                                            &appMonitor::WDTApplicationManager::StateChange);
        // Settled: the first passes found every application running.
        QElapsedTimer settle;
        settle.start();
        while (watcher.checkPasses() < 3 && settle.elapsed() < 10000) QThread::msleep(20);
        const int passes = watcher.checkPasses();
        const double cpu = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000LL) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        const double wall = static_cast<double>(timer.elapsed()) / 1000.0;
        figures.percent = (cpuSeconds() - cpu) / wall * 100.0;
        figures.passesPerSecond = (watcher.checkPasses() - passes) / wall;
        watcher.stopMonitorAll(2);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kAsleep) == 0) {
        for (;;) ::pause();
    }
    QCoreApplication app(argc, argv);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    bool isShort = false;
    int seconds = 20;
    std::vector<std::pair<int, int>> extra;  // --case=APPS,OTHERS: reported after the two
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) isShort = true;
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::atoi(argv[i] + 10);
        int apps = 0, others = 0;
        if (std::sscanf(argv[i], "--case=%d,%d", &apps, &others) == 2) extra.push_back({apps, others});
    }
    if (isShort) seconds = 1;
    emu::Board board = emu::createTemporaryBoard("empty");
    board.activate();
    // Only this program's processes in the table: a PID namespace of its own.
    if (platform::processTable().size() > 20) {
        std::fprintf(stderr, "run under boardemu-nsrun --pid\n");
        return 3;
    }

    std::printf("the application watcher's CPU, %d s a case, %d CPUs\n", seconds, QThread::idealThreadCount());
    std::printf("%-40s %8s %9s %10s %10s\n", "case", "table", "scan ms", "passes/s", "% of core");
    const Figures one = measure(program, 1, 10, seconds);
    std::printf("%-40s %8zu %9.3f %10.2f %10.3f\n", "one application beside 10 processes", one.tableSize,
                one.scanMs, one.passesPerSecond, one.percent);
    std::fflush(stdout);
    const Figures five = measure(program, 5, 200, seconds);
    std::printf("%-40s %8zu %9.3f %10.2f %10.3f\n", "five applications beside 200 processes", five.tableSize,
                five.scanMs, five.passesPerSecond, five.percent);
    for (const auto& [apps, others] : extra) {
        const Figures f = measure(program, apps, others, seconds);
        const std::string title =
            std::to_string(apps) + " application(s) beside " + std::to_string(others) + " processes";
        std::printf("%-40s %8zu %9.3f %10.2f %10.3f\n", title.c_str(), f.tableSize, f.scanMs, f.passesPerSecond,
                    f.percent);
    }
    const double ratio = one.percent > 0 ? five.percent / one.percent : 0;
    const bool ok = five.percent <= 2.0 && ratio <= 1.5;
    std::printf("five beside 200: %.3f %% of a core (goal <= 2 %%); against one beside 10: %.2fx (goal <= 1.5x): %s\n",
                five.percent, ratio, ok ? "ok" : "OVER");
    std::error_code ec;
    std::filesystem::remove_all(board.root(), ec);
    // Timing is reported, not judged, in the short form.
    return isShort || ok ? 0 : 1;
}
