// pairingtool: one copy per user session, its log in the user's data
// folder, the frameless wizard window on the primary screen.
#include "common/command_line.h"
#include "pairingtool_start.h"

namespace {
constexpr const char* kUsage =
    "usage: pairingtool [Qt options]\n"
    "The configuration tool: finds the suite's devices on the local network and pairs\n"
    "them for player failover, step by step in its window. One copy per user session;\n"
    "its log is in the user's data folder.\n";
}  // namespace

int main(int argc, char* argv[]) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage, cli::qtApplicationOptions(), cli::Scan::OptionsOnly))
        return *exit;
    return pairingtool::runProgram(argc, argv);
}
