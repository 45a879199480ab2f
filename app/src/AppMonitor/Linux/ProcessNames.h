// What names each process of the machine, kept from one check pass to the
// next, so that a steady machine's hundreds of processes do not cost two
// reads each five times a second.
//
// scan() lists the pids (one listing of /proc) and reads the names only
// where they may have changed:
//  - for a pid first seen within kYoungPasses (a process caught between
//    its fork and its exec, or a launcher that execs its program after
//    some set-up, is seen under the program's name at the next listing).
//    A pid that /proc lists under another entry number than before is a
//    new process at a reused pid: it counts as first seen, so a program
//    started at the pid of one that just ended is seen as one at a fresh
//    pid is, not in its turn among every pid;
//  - for a pid that bore a watched name within kYoungPasses but does not
//    now (one whose names read wrong once, or that renamed itself a while,
//    is seen again at the next listing, not in its turn among every pid);
//  - for a pid whose executable bears a watched name, only when its
//    executable's name changed: its exe link alone is read at each listing
//    (one system call where both names cost four; a zombie has none), so an
//    exec to another program, or its end, is seen at the next listing; one
//    that keeps the executable still bears the name by it, whatever its
//    argv0. A pid that bears the name by argv0 alone (started through a
//    link of another name, or renamed) is read whole at each listing: an
//    exec of the same executable under another argv0 leaves its link as it
//    was. So is one whose link could not be read (another user's), and
//    one that bears a second watched name by argv0 alone;
//  - once every kRefreshListings listings for every other pid, spread over
//    the listings (an older process that execs another program, or renames
//    itself, is seen within that many listings);
//  - for every pid when asked (`everyName`);
//  - for none of those given as `waiting` (processes of an application
//    found not responding that this listing does not sample): their
//    names are read in their turn, when they are sampled. One that took
//    another entry (a new process at their pid) is read as above.
// The pids of the first listing count as old.
//
// again() lists nothing: it reads again the names of the pids given for
// each name, and gives those that still bear it. The check loop's passes
// between listings need no more (the processes it samples are the ones it
// found; one it does not know is found at the next listing).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace appMonitor {

class ProcessNames {
public:
    static constexpr unsigned long kYoungPasses = 25;
    static constexpr unsigned long kRefreshListings = 5;

    // For each of `names`, the live processes that bear it (the base name
    // of argv[0] or of the executable, as isProcessOf), in pid order. An
    // empty name bears none.
    // `waiting`: in pid order.
    std::vector<std::vector<pid_t>> scan(const std::vector<std::string>& names, bool everyName = false,
                                         const std::vector<pid_t>& waiting = {});
    std::vector<std::vector<pid_t>> again(const std::vector<std::string>& names,
                                          const std::vector<std::vector<pid_t>>& pids);

    // Whether the last listing found `pid` first within kYoungPasses, or
    // under another entry than before (a new process at a reused pid).
    bool young(pid_t pid) const {
        const auto it = known_.find(pid);
        return it != known_.end() && pass_ - it->second.firstSeen < kYoungPasses;
    }

    // Listings and reads of one process's names made so far (the tests' and
    // the benchmark's count); a read of the exe link alone is not one.
    unsigned long listings() const { return listings_; }
    unsigned long reads() const { return reads_; }

private:
    struct Known {
        std::string argv0Base, executableBase;  // empty: nothing names it
        ino_t entry = 0;                         // its /proc entry's number: another is another process
        unsigned long firstSeen = 0;
        unsigned long watchedAt = 0;  // the last pass it bore a watched name at (0: none)
    };
    void read(pid_t pid, Known& known);
    // Whether the exe link, read alone, still has the name known.
    static bool sameExecutable(pid_t pid, const Known& known);
    // Whether the executable's base name is one of `names` and argv0 bears
    // no other of them.
    static bool namedByExecutable(const Known& known, const std::vector<std::string>& names);
    // Marks the entry watched and adds its pid to the names it bears.
    void match(pid_t pid, Known& known, const std::vector<std::string>& names, std::vector<std::vector<pid_t>>& found);

    std::map<pid_t, Known> known_;
    // Counted from kYoungPasses: the first listing's pids, seen at 0, are old.
    unsigned long pass_ = kYoungPasses;
    unsigned long listings_ = 0;
    unsigned long reads_ = 0;
};

}  // namespace appMonitor
