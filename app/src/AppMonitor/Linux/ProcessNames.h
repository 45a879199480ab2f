// What names each process of the machine, kept from one listing to the
// next, so that a steady machine's hundreds of processes do not cost two
// reads of their names at each listing.
//
// A process is known by its pid together with what its stat line says of
// it (sameProcess: its start, its kernel name and its stack). scan() lists
// the pids (one listing of /proc), reads each one's stat line, and reads
// its names (argv[0] and executable) only when that tells of another
// process: a new pid, a pid another process took, or an exec. Any of them
// is seen at the listing that first meets it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "ProcessCheck.h"

namespace appMonitor {

class ProcessNames {
public:
    // For each of `names`, the live processes that bear it (the base name
    // of argv[0] or of the executable, as isProcessOf), in pid order. An
    // empty name bears none. The stat reading of each process found goes
    // into `readings` when given (a pass's first reading of it).
    std::vector<std::vector<pid_t>> scan(const std::vector<std::string>& names, ProcessReadings* readings = nullptr);

    // Whether `reading` is of the process whose names the last listing
    // holds for its pid (one that exec'd or whose pid was taken since is
    // not, until the next listing reads it).
    bool holds(pid_t pid, const platform::ProcessEntry& reading) const;

    // Listings and reads of one process's names made so far (the tests' and
    // the benchmark's count).
    unsigned long listings() const { return listings_; }
    unsigned long reads() const { return reads_; }

private:
    struct Known {
        platform::ProcessEntry stat;           // the listing's reading: what process this is
        std::string argv0Base, executableBase;  // empty: nothing names it
    };
    void read(pid_t pid, Known& known);

    std::map<pid_t, Known> known_;
    unsigned long listings_ = 0;
    unsigned long reads_ = 0;
};

}  // namespace appMonitor
