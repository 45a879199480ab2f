#include "ProcessNames.h"

#include "platform/host.h"

namespace appMonitor {

void ProcessNames::read(pid_t pid, Known& known) {
    ++reads_;
    known.argv0Base.clear();
    known.executableBase.clear();
    // Gone, a zombie or a kernel thread: nothing names it.
    if (auto names = platform::processNames(pid)) {
        if (!names->argv0.empty()) known.argv0Base = processBaseName(names->argv0);
        if (!names->executable.empty()) known.executableBase = processBaseName(names->executable);
    }
}

std::vector<std::vector<pid_t>> ProcessNames::scan(const std::vector<std::string>& names, ProcessReadings* readings) {
    ++listings_;
    const std::vector<pid_t> pids = platform::processIds();
    std::vector<std::vector<pid_t>> found(names.size());
    // Both in pid order: one walk drops the gone, keeps the known and
    // adds the new.
    auto it = known_.begin();
    for (pid_t pid : pids) {
        while (it != known_.end() && it->first < pid) it = known_.erase(it);
        // The stat line before the names: an exec between the two reads
        // leaves the old stat beside the new names, read again next time.
        const auto at = std::chrono::steady_clock::now();
        auto stat = platform::processSample(pid, false);
        const bool isKnown = it != known_.end() && it->first == pid;
        if (!stat) {  // gone meanwhile
            if (isKnown) it = known_.erase(it);
            continue;
        }
        if (!isKnown) {
            it = known_.emplace_hint(it, pid, Known{});
            read(pid, it->second);
        } else if (!sameProcess(it->second.stat, *stat)) {
            read(pid, it->second);
        }
        Known& known = it->second;
        known.stat = *stat;
        bool watched = false;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty() || (known.argv0Base != names[i] && known.executableBase != names[i])) continue;
            found[i].push_back(pid);
            watched = true;
        }
        if (watched && readings && stat->state != 'Z' && stat->state != 'X')
            readings->insert_or_assign(pid, ProcessReading{std::move(*stat), at});
        ++it;
    }
    known_.erase(it, known_.end());
    return found;
}

bool ProcessNames::holds(pid_t pid, const platform::ProcessEntry& reading) const {
    const auto it = known_.find(pid);
    return it != known_.end() && sameProcess(it->second.stat, reading);
}

}  // namespace appMonitor
