#include "firewall.h"

#include <unistd.h>

#include "emu/firewall.h"

namespace emu {

platform::RunResult firewallStandIn(const Board&, const std::vector<std::string>&, const platform::RunOptions&) {
    return exitWith(0, std::string(firewall::kAnswer) + "\n");
}

namespace firewall {

void placeScript(const Board& board, const std::string& programDir) {
    const std::string path = programDir + "/" + kScriptName;
    board.writeFile(path, "#!/bin/sh\n# emulated board: the firewall.sh stand-in answers for this file\n", 0644);
    // Made by root in the tests and the demo: root's already. Anyone else's
    // placeholder fails the service's owner check, as a real one would.
    const auto tree = board.map(path);
    if (tree && ::chown(tree->c_str(), 0, 0) != 0) return;
}

std::vector<std::string> calls(const Board& board) {
    std::vector<std::string> out;
    for (const auto& argv : board.toolCalls()) {
        if (argv.empty()) continue;
        const auto slash = argv[0].find_last_of('/');
        if (argv[0].substr(slash == std::string::npos ? 0 : slash + 1) == kScriptName) out.push_back(argv[0]);
    }
    return out;
}

}  // namespace firewall
}  // namespace emu
