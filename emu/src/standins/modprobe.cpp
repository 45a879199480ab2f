#include "modprobe.h"

#include <algorithm>
#include <sstream>

namespace emu {
namespace {

std::vector<std::string> missingModules(const Board& board) {
    std::vector<std::string> out;
    auto text = board.readFile(board.stateDir() + "/state/modprobe-missing");
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

platform::RunResult modprobeStandIn(const Board& board, const std::vector<std::string>& argv,
                                    const platform::RunOptions& options) {
    const auto missing = missingModules(board);
    std::string err;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& name = argv[i];
        if (name.empty() || name[0] == '-') continue;
        if (std::find(missing.begin(), missing.end(), name) != missing.end()) {
            err += "modprobe: FATAL: Module " + name + " not found in directory /lib/modules/emulated\n";
            continue;
        }
        std::string sysName = name;
        std::replace(sysName.begin(), sysName.end(), '-', '_');
        board.writeFile("/sys/module/" + sysName + "/initstate", "live\n");
    }
    auto r = exitWith(err.empty() ? 0 : 1);
    if (options.mergeStderr)
        r.output = err;
    else
        r.errorOutput = err;
    return r;
}

}  // namespace emu
