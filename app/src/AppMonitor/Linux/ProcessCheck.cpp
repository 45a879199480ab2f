/*
 * Decides an application's state in two steps: names are matched against a process table to get
 * pids, then two readings of those pids are compared. readProcesses takes the first reading and
 * judgeApplication takes the second itself, so the caller must let time pass between the two
 * calls. wasHung turns each pair into a CPU share, which judgeHung weighs. hungLook and
 * hungTurnSize spread the sampling of many processes over several calls, with the caller keeping
 * the place reached.
 */
#include "ProcessCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "ProcessStat.h"

namespace appMonitor {

std::string processBaseName(std::string path) {
    static const std::string deleted = " (deleted)";
    // Strictly longer, so a path that is nothing but the suffix keeps it; "/opt/a/b (deleted)"
    // becomes "/opt/a/b" and then "b".
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isProcessOf(const platform::ProcessEntry& entry, const std::string& name) {
    if (name.empty()) return false;
    if (entry.state == 'Z' || entry.state == 'X') return false;
    return (!entry.argv0.empty() && processBaseName(entry.argv0) == name) ||
           (!entry.executable.empty() && processBaseName(entry.executable) == name);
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

ProcessReadings readProcesses(const std::vector<pid_t>& pids) {
    ProcessReadings readings;
    for (pid_t pid : pids) {
        // A pid listed twice, as under two names, keeps its first reading and time.
        if (readings.count(pid)) continue;
        const auto at = std::chrono::steady_clock::now();
        auto e = platform::processSample(pid, false);
        if (e && e->state != 'Z' && e->state != 'X') readings.emplace(pid, ProcessReading{std::move(*e), at});
    }
    return readings;
}

bool wasHung(const platform::ProcessEntry& before, const platform::ProcessEntry& after, double seconds) {
    // Ticks that went backwards would spoil the difference, and a zero interval the division
    // below.
    if (after.cpuTicks < before.cpuTicks || seconds <= 0) return false;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
    // At 100 ticks per second, 19 ticks over 0.2 s are 0.19 s of CPU, a share of 95 %, which
    // judgeHung calls hung.
    const double cpuSeconds = static_cast<double>(after.cpuTicks - before.cpuTicks) / static_cast<double>(ticksPerSecond);
    return judgeHung(after.state, cpuSeconds / seconds * 100.0, after.waitChannel);
}

APPLICATION_STATE judgeApplication(const Wdt_Application& app, const std::vector<pid_t>& pids,
                                   const ProcessReadings& before, pid_t* witness) {
    *witness = -1;
    if (!app.MonitoringEnabled) return NOT_MONITORING;
    bool alive = false;
    for (pid_t pid : pids) {
        const auto first = before.find(pid);
        // Without a first reading there is nothing to compare, so the pid does not count as alive;
        // if that holds for all, the result is NOT_RUNNING.
        if (first == before.end()) continue;
        const auto second = platform::processSample(pid, true);
        // Ended within the sample (also one whose pid another process took):
        // neither running nor hung.
        if (!second || second->state == 'Z' || second->state == 'X' ||
            second->startTicks != first->second.entry.startTicks)
            continue;
        alive = true;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - first->second.at).count();
        if (!wasHung(first->second.entry, *second, seconds)) {
            *witness = pid;
            return RUNNING;
        }
    }
    return alive ? NOT_RESPONDING : NOT_RUNNING;
}

std::vector<pid_t> hungLook(const std::vector<pid_t>& listed, const std::vector<pid_t>& known, size_t most,
                            pid_t* after) {
    if (listed.size() <= most) return listed;
    std::vector<pid_t> sorted = known;
    std::sort(sorted.begin(), sorted.end());
    std::vector<pid_t> look, rest;
    for (pid_t pid : listed)
        (std::binary_search(sorted.begin(), sorted.end(), pid) ? rest : look).push_back(pid);
    if (rest.empty()) return look;
    std::sort(rest.begin(), rest.end());
    // The rest's share does not shrink for the new ones: a steady supply of
    // new processes must not keep a known one that runs from ever being sampled.
    const size_t take = std::min(most, rest.size());
    // With rest 10, 20, 30, 40, most 2 and *after 20, from is 2 and 30 and 40 are taken; the next
    // call finds nothing above 40, so from is 4 and the modulo wraps to 10 and 20. The cap on take
    // keeps a pid from being taken twice.
    const size_t from = static_cast<size_t>(std::upper_bound(rest.begin(), rest.end(), *after) - rest.begin());
    for (size_t k = 0; k < take; ++k) look.push_back(rest[(from + k) % rest.size()]);
    *after = look.back();
    return look;
}

size_t hungTurnSize(size_t known) {
    constexpr size_t kLeast = 16, kListings = 12;
    // Rounds up: 192 known give 16, 193 give 17.
    return std::max(kLeast, (known + kListings - 1) / kListings);
}

}  // namespace appMonitor
