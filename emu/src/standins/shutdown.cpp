#include "shutdown.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "emu/shutdown.h"

namespace emu {
namespace {

std::string scheduleFile(const Board& board) { return board.stateDir() + "/state/shutdown/scheduled"; }
std::string failFile(const Board& board) { return board.stateDir() + "/state/shutdown/fails"; }

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

bool validTime(const std::string& t) {
    if (t == "now") return true;
    if (t.size() > 1 && t[0] == '+') return allDigits(t.substr(1));
    auto colon = t.find(':');
    return colon != std::string::npos && allDigits(t.substr(0, colon)) && allDigits(t.substr(colon + 1));
}

}  // namespace

platform::RunResult shutdownStandIn(const Board& board, const std::vector<std::string>& argv,
                                    const platform::RunOptions& options) {
    std::error_code ec;
    if (std::filesystem::exists(failFile(board), ec))
        return exitWith(1, {}, "Failed to call ScheduleShutdown in logind, proceeding with immediate shutdown: "
                               "Access denied\n", options);
    std::string action = "poweroff";
    std::string when = "+1";  // systemd's default
    bool cancel = false;
    bool timeSeen = false;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "-r" || a == "--reboot") {
            action = "reboot";
        } else if (a == "-h" || a == "-P" || a == "--poweroff") {
            action = "poweroff";
        } else if (a == "-c") {
            cancel = true;
        } else if (!a.empty() && a[0] == '-') {
            return exitWith(1, {}, "shutdown: invalid option -- '" + a + "'\n", options);
        } else if (!timeSeen) {
            if (!validTime(a)) return exitWith(1, {}, "Failed to parse time: " + a + "\n", options);
            when = a;
            timeSeen = true;
        }  // later words are the wall message
    }
    std::filesystem::create_directories(std::filesystem::path(scheduleFile(board)).parent_path(), ec);
    if (cancel) {
        std::filesystem::remove(scheduleFile(board), ec);
        return exitWith(0);
    }
    std::ofstream(scheduleFile(board)) << action << " " << when << "\n";
    std::string what = action == "reboot" ? "Reboot" : "Shutdown";
    return exitWith(0, {}, what + " scheduled, use 'shutdown -c' to cancel.\n", options);
}

namespace shutdown {

std::optional<std::string> scheduled(const Board& board) {
    std::ifstream in(scheduleFile(board));
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    return line;
}

void setFails(const Board& board, bool fails) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(failFile(board)).parent_path(), ec);
    if (fails)
        std::ofstream(failFile(board)) << "1\n";
    else
        std::filesystem::remove(failFile(board), ec);
}

}  // namespace shutdown
}  // namespace emu
