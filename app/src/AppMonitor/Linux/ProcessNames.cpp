#include "ProcessNames.h"

#include <algorithm>

#include "ProcessCheck.h"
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

bool ProcessNames::sameExecutable(pid_t pid, const Known& known) {
    // With none known (another user's process: its link is not ours to
    // read) only both names tell.
    if (known.executableBase.empty()) return false;
    const auto executable = platform::processExecutable(pid);
    return executable && processBaseName(*executable) == known.executableBase;
}

bool ProcessNames::namedByExecutable(const Known& known, const std::vector<std::string>& names) {
    bool byExecutable = false;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (known.executableBase == name)
            byExecutable = true;
        else if (known.argv0Base == name)
            return false;  // one borne by argv0 alone: its link does not show it going
    }
    return byExecutable;
}

void ProcessNames::match(pid_t pid, Known& known, const std::vector<std::string>& names,
                         std::vector<std::vector<pid_t>>& found) {
    bool watched = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || (known.argv0Base != names[i] && known.executableBase != names[i])) continue;
        found[i].push_back(pid);
        watched = true;
    }
    if (watched) known.watchedAt = pass_;
}

std::vector<std::vector<pid_t>> ProcessNames::scan(const std::vector<std::string>& names, bool everyName,
                                                   const std::vector<pid_t>& waiting) {
    const bool first = known_.empty();
    ++pass_;
    ++listings_;
    const std::vector<platform::ProcessId> pids = platform::processIds();
    std::vector<std::vector<pid_t>> found(names.size());
    // Both in pid order: one walk drops the gone, keeps the known and
    // adds the new.
    auto it = known_.begin();
    for (const auto [pid, entry] : pids) {
        while (it != known_.end() && it->first < pid) it = known_.erase(it);
        if (it == known_.end() || it->first != pid) it = known_.emplace_hint(it, pid, Known{});
        if (it->second.entry != entry) {
            // New, or the pid of another process than before.
            it->second = Known{};
            it->second.entry = entry;
            it->second.firstSeen = first ? 0 : pass_;
            read(pid, it->second);
        } else if (!everyName && std::binary_search(waiting.begin(), waiting.end(), pid)) {
            // Left to its turn: it bears the names it bore.
        } else if (Known& known = it->second; everyName || pass_ - known.firstSeen < kYoungPasses ||
                                              (listings_ + static_cast<unsigned long>(pid)) % kRefreshListings == 0) {
            read(pid, known);
        } else if (pass_ - known.watchedAt < kYoungPasses &&
                   !(namedByExecutable(known, names) && sameExecutable(pid, known))) {
            read(pid, known);
        }
        match(pid, it->second, names, found);
        ++it;
    }
    known_.erase(it, known_.end());
    return found;
}

std::vector<std::vector<pid_t>> ProcessNames::again(const std::vector<std::string>& names,
                                                    const std::vector<std::vector<pid_t>>& pids) {
    ++pass_;
    std::vector<std::vector<pid_t>> found(names.size());
    for (size_t i = 0; i < names.size() && i < pids.size(); ++i) {
        for (pid_t pid : pids[i]) {
            const auto it = known_.find(pid);
            if (it == known_.end()) continue;
            read(pid, it->second);
            if (!names[i].empty() && (it->second.argv0Base == names[i] || it->second.executableBase == names[i])) {
                it->second.watchedAt = pass_;
                found[i].push_back(pid);
            }
        }
    }
    return found;
}

}  // namespace appMonitor
