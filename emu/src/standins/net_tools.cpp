#include "net_tools.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "emu/isolate.h"
#include "emu/net_tools.h"
#include "platform/process.h"
#include "tool_delay.h"

namespace emu {
namespace {

std::string netDir(const Board& board) { return board.stateDir() + "/state/net"; }
std::string allowedFile(const Board& board) { return netDir(board) + "/allowed-netns"; }
std::string pingDelayFile(const Board& board) { return netDir(board) + "/ping-delay-ms"; }

std::string currentNamespace() {
    struct stat st {};
    if (::stat("/proc/self/ns/net", &st) != 0) return {};
    return std::to_string(st.st_ino);
}

std::string readWord(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    in >> word;
    return word;
}

// The namespace boardemu-nsrun made, and the one this process is in now.
bool inPrivateNamespace() {
    const char* made = std::getenv(kPrivateNetNamespaceEnv);
    const std::string own = currentNamespace();
    return made && !own.empty() && own == made;
}

bool realToolsAllowed(const Board& board) {
    return inPrivateNamespace() && readWord(allowedFile(board)) == currentNamespace();
}

platform::RunResult refuse(const std::string& tool, const platform::RunOptions& options) {
    return exitWith(2, {}, "boardemu: " + tool + ": runs only in the test's own network namespace\n", options);
}

}  // namespace

namespace nettools {

bool allowRealToolsHere(const Board& board) {
    if (!inPrivateNamespace()) return false;
    std::error_code ec;
    std::filesystem::create_directories(netDir(board), ec);
    std::ofstream(allowedFile(board), std::ios::trunc) << currentNamespace() << "\n";
    return realToolsAllowed(board);
}

void setPingDelay(const Board& board, std::chrono::milliseconds delay) {
    std::error_code ec;
    std::filesystem::create_directories(netDir(board), ec);
    std::ofstream(pingDelayFile(board), std::ios::trunc) << delay.count() << "\n";
}

}  // namespace nettools

platform::RunResult ipStandIn(const Board& board, const std::vector<std::string>& argv,
                              const platform::RunOptions& options) {
    if (argv.size() < 3 || argv[1] != "route" || argv[2] != "get")
        return exitWith(2, {}, "boardemu: ip: only route queries are answered\n", options);
    if (!realToolsAllowed(board)) return refuse("ip", options);
    return platform::spawnAndCapture(argv, options);
}

platform::RunResult pingStandIn(const Board& board, const std::vector<std::string>& argv,
                                const platform::RunOptions& options) {
    if (!realToolsAllowed(board)) return refuse("ping", options);
    const std::string delayText = readWord(pingDelayFile(board));
    const std::chrono::milliseconds delay{delayText.empty() ? 0 : std::atoll(delayText.c_str())};
    if (delay.count() <= 0) return platform::spawnAndCapture(argv, options);
    if (auto killed = waitOutToolDelay(delay, options)) return *killed;
    platform::RunOptions rest = options;
    rest.timeout = options.timeout - delay;
    return platform::spawnAndCapture(argv, rest);
}

}  // namespace emu
