#include "ProcessCheck.h"

#include <unistd.h>

#include <QFuture>
#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <cstring>
#include <thread>

#include "ProcessStat.h"

namespace appMonitor {
namespace {

constexpr auto kCpuSample = std::chrono::milliseconds(200);

std::string baseName(std::string path) {
    // A running program whose file was removed reads "<path> (deleted)".
    static const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool isProcessOf(const platform::ProcessEntry& entry, const std::string& name) {
    if (name.empty()) return false;
    if (entry.state == 'Z' || entry.state == 'X') return false;
    return (!entry.argv0.empty() && baseName(entry.argv0) == name) ||
           (!entry.executable.empty() && baseName(entry.executable) == name);
}

std::vector<pid_t> processesOf(const std::vector<platform::ProcessEntry>& table, const std::string& name) {
    std::vector<pid_t> pids;
    if (name.empty()) return pids;
    for (const auto& entry : table)
        if (isProcessOf(entry, name)) pids.push_back(entry.pid);
    return pids;
}

std::vector<pid_t> findProcesses(const std::string& name) {
    if (name.empty()) return {};
    return processesOf(platform::processTable(), name);
}

bool judgeHung(char stateLetter, double cpuPercent, const std::string& waitChannel) {
    auto stat = processStatFromLetter(stateLetter);
    if (!stat || (*stat != PS_RUNNING && *stat != PS_SLEEPING)) return false;
    const float share = static_cast<float>(cpuPercent);
    if (share < 1.0f) return waitChannel.rfind("futex_", 0) == 0;
    return share > 90.0f;
}

bool isProcessHung(pid_t pid) {
    auto before = platform::processEntry(pid);
    if (!before) return false;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kCpuSample);
    auto after = platform::processEntry(pid);
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Gone, or the pid taken by another process meanwhile: nothing hangs.
    if (!after || after->cpuTicks < before->cpuTicks || elapsed <= 0) return false;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
    const double cpuSeconds = static_cast<double>(after->cpuTicks - before->cpuTicks) / static_cast<double>(ticksPerSecond);
    return judgeHung(after->state, cpuSeconds / elapsed * 100.0, after->waitChannel);
}

APPLICATION_STATE sampleApplication(const Wdt_Application& app, const std::vector<pid_t>& pids) {
    if (!app.MonitoringEnabled) return NOT_MONITORING;
    if (pids.empty()) return NOT_RUNNING;
    QList<QFuture<bool>> tests;
    for (pid_t pid : pids) tests.append(QtConcurrent::run(QThreadPool::globalInstance(), isProcessHung, pid));
    bool allHung = true;
    for (auto& t : tests) {
        if (!t.result()) allHung = false;
    }
    return allHung ? NOT_RESPONDING : RUNNING;
}

}  // namespace appMonitor
