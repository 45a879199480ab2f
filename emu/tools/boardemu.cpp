// boardemu: makes emulated board trees and shows what happened on them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "emu/board.h"
#include "emu/profiles.h"
#include "emu/watchdog.h"
#include "emu/wdt_device.h"

namespace {

// Printed by usage() and also handed to the option check in main, so both show the same text.
constexpr const char* kUsage =
                 "usage:\n"
                 "  boardemu profiles              list the board profiles\n"
                 "  boardemu create [--replace] DIR [PROFILE]\n"
                 "                                 make a board tree (profile \"empty\" by default) in a\n"
                 "                                 new or empty folder, or in place of a board tree\n"
                 "  boardemu tools DIR             the outside-tool calls recorded on the board\n"
                 "  boardemu events DIR            the device events recorded on the board\n"
                 "  boardemu violations DIR        strict-mode violations on the board\n"
                 "  boardemu watchdog DIR          the state of the board's watchdogs (kernel and driver)\n";

// Exit code 2 stands for a wrong command line; failures while doing the work give 1.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Prints the reason itself when there is no board tree, so the caller just has to return.
std::optional<emu::Board> openTree(const char* dir) {
    auto b = emu::Board::open(dir);
    if (!b) std::fprintf(stderr, "boardemu: %s is not a board tree\n", dir);
    return b;
}

// A board tree goes into a new or empty folder only, so two boards never
// merge into one tree. --replace removes a board tree that is in the way;
// a folder that is not a board tree is never removed.
int create(const std::vector<std::string>& args) {
    bool replace = false;
    std::vector<std::string> words;
    for (const auto& a : args) {
        // The exact option is tested first because the prefix test after it would match it too.
        // rfind with position 0 looks at the start of the word only, so options may stand before
        // or after DIR.
        if (a == "--replace")
            replace = true;
        else if (a.rfind("--", 0) == 0)
            return usage();
        else
            words.push_back(a);
    }
    if (words.empty() || words.size() > 2) return usage();
    const std::string& dir = words[0];
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links: a link to a folder is not a folder here and is
    // refused, so --replace cannot remove a tree through it. A path that does not exist falls
    // through to the creation.
    auto st = fs::symlink_status(dir, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) {
            std::fprintf(stderr, "boardemu: %s exists and is not a folder\n", dir.c_str());
            return 1;
        }
        // If the folder cannot be read, is_empty gives false and the stricter checks for a folder
        // with content apply.
        if (!fs::is_empty(dir, ec)) {
            if (!replace) {
                std::fprintf(stderr, "boardemu: %s is not empty; give --replace to replace the board tree in it\n",
                             dir.c_str());
                return 1;
            }
            // Has to stay ahead of remove_all: this test is what keeps --replace from deleting a
            // folder that holds something else.
            if (!emu::Board::open(dir)) {
                std::fprintf(stderr, "boardemu: %s is not empty and not a board tree; it is left as it is\n",
                             dir.c_str());
                return 1;
            }
            // Removes the folder along with its content, so creation starts from a path that is
            // not there.
            fs::remove_all(dir, ec);
            if (ec) {
                std::fprintf(stderr, "boardemu: cannot remove the board tree %s: %s\n", dir.c_str(),
                             ec.message().c_str());
                return 1;
            }
        }
    }
    // An exception from here ends in main's handler, which prints it and returns 1.
    auto b = emu::createBoard(dir, words.size() > 1 ? words[1] : "empty");
    std::printf("%s\n", b.root().c_str());
    return 0;
}

// Each watchdogN of the board, read under the device's own lock (its
// attribute files are rewritten while it runs).
int watchdogs(const emu::Board& b) {
    std::error_code ec;
    std::vector<std::string> names;
    // With an error code passed in, a missing watchdog folder gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(b.root() + "/sys/class/watchdog", ec))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorting is by text, so watchdog10 comes before watchdog2.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        auto st = emu::watchdogStatus(b, name);
        std::printf("%s %s, timeout %d s", name.c_str(), st.running ? "running" : "stopped", st.timeout);
        if (st.running) std::printf(", %d s left", st.timeleft);
        std::printf(", ran out %d time(s)\n", st.expiries);
    }
    // The driver's own watchdog device of the boards that have one.
    if (b.exists(emu::wdt::kDevicePath)) {
        const emu::wdt::State st = emu::wdt::state(b);
        // This device's expiries are counted from the event log. The space at the end keeps a
        // longer path with the same beginning from matching.
        const std::string ranOut = std::string("would-reset ") + emu::wdt::kDevicePath + " ";
        const auto events = b.events();
        const auto expiries = std::count_if(events.begin(), events.end(),
                                            [&](const std::string& e) { return e.rfind(ranOut, 0) == 0; });
        std::printf("%s %s, timeout %u s", emu::wdt::kStateName, st.running ? "running" : "stopped", st.timeout);
        if (st.running) std::printf(", %u s left", emu::wdt::secondsLeft(b));
        std::printf(", ran out %ld time(s)\n", static_cast<long>(expiries));
    } else if (names.empty()) {
        // Reached only when the board has neither a kernel watchdog nor the driver's device.
        std::printf("no watchdog on this board (profile %s)\n", b.profile().c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A value from the option check is the exit code to end with; without one the command goes on.
    if (auto exit = cli::checkOptions(argc, argv, kUsage, {{"--replace"}})) return *exit;
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    static const char* const kCommands[] = {"profiles", "create", "tools", "events", "watchdog", "violations"};
    // Looked up before arguments are counted or a tree is opened, so a mistyped command is named
    // as such. A new command needs an entry here and a branch below.
    if (std::find(std::begin(kCommands), std::end(kCommands), cmd) == std::end(kCommands)) {
        std::fprintf(stderr, "boardemu: unknown command '%s'\n", cmd.c_str());
        return usage();
    }
    try {
        if (cmd == "profiles") {
            if (argc != 2) return usage();
            for (const auto& p : emu::profiles()) std::printf("%-16s %s\n", p.name.c_str(), p.description.c_str());
            return 0;
        }
        // With no words after the command this range is empty, and create answers with the usage
        // text.
        if (cmd == "create") return create(std::vector<std::string>(argv + 2, argv + argc));
        // The others read one board tree.
        if (argc != 3) return usage();
        auto b = openTree(argv[2]);
        if (!b) return 1;
        if (cmd == "tools") {
            for (const auto& call : b->toolCalls()) std::printf("%s\n", emu::encodeArgv(call).c_str());
        } else if (cmd == "events") {
            for (const auto& e : b->events()) std::printf("%s\n", e.c_str());
        } else if (cmd == "watchdog") {
            return watchdogs(*b);
        } else if (cmd == "violations") {
            auto v = b->violations();
            for (const auto& e : v) std::printf("%s\n", e.c_str());
            // The exit code carries the result: 0 for a board without violations, 1 when some were
            // printed. Scripts can test it without reading the output.
            return v.empty() ? 0 : 1;
        } else {
            // Catches a name that is in kCommands but has no branch above.
            return usage();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
