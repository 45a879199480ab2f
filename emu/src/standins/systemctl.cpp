/*
 * Answers a systemctl command line from the board's unit files and state markers. The entry
 * function splits argv into words and a quiet flag, takes the first word as the verb and hands the
 * remaining ones to unitVerb one at a time. Text and exit code gather in one Answer across these
 * calls, and only at the end does it become the RunResult.
 */
#include "systemctl.h"

#include <algorithm>
#include <sstream>

#include "emu/systemd.h"

namespace emu {
namespace {

struct Answer {
    int code = 0;
    std::string out, err;
};

// Takes the first Description= line, in whatever section it stands; an unreadable file and a
// missing line both give an empty string, which status then leaves out.
std::string description(const Board& board, const std::string& path) {
    auto text = board.readFile(path);
    if (!text) return {};
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Description=", 0) == 0) return line.substr(12);
    }
    return {};
}

std::string activeWords(const std::string& unit) {
    // The size test comes first so that size() - 6 cannot wrap round for a short name.
    bool timer = unit.size() > 6 && unit.compare(unit.size() - 6, 6, ".timer") == 0;
    return timer ? "active (waiting)" : "active (running)";
}

// An existing install link decides first. Without one, a unit that names no install target is
// "static", because enable would have nothing to link.
std::string fileState(const Board& board, const std::string& unit) {
    if (systemd::isEnabled(board, unit)) return "enabled";
    return systemd::installTargets(board, unit).empty() ? "static" : "disabled";
}

void unitVerb(const Board& board, const std::string& verb, const std::string& name, Answer& a) {
    std::string unit = systemd::unitName(name);
    auto path = systemd::unitPath(board, unit);
    auto fail = [&](int code, const std::string& err) {
        // The highest code wins over several units: a missing one (4) followed by an inactive one
        // (3) leaves 4.
        a.code = std::max(a.code, code);
        a.err += err + "\n";
    };
    if (verb == "is-active") {
        // A marker alone is not enough: a unit whose file is gone counts as inactive.
        bool on = path && systemd::isActive(board, unit);
        a.out += on ? "active\n" : "inactive\n";
        if (!on) a.code = std::max(a.code, 3);
        return;
    }
    if (verb == "is-enabled") {
        if (!path) return fail(1, "Failed to get unit file state for " + unit + ": No such file or directory");
        std::string state = fileState(board, unit);
        a.out += state + "\n";
        // "static" keeps code 0; only "disabled" raises it to 1.
        if (state == "disabled") a.code = std::max(a.code, 1);
        return;
    }
    if (verb == "status") {
        if (!path) return fail(4, "Unit " + unit + " could not be found.");
        bool on = systemd::isActive(board, unit);
        std::string desc = description(board, *path);
        a.out += "\u25cf " + unit + (desc.empty() ? "" : " - " + desc) + "\n";
        a.out += "     Loaded: loaded (" + *path + "; " + fileState(board, unit) + "; preset: enabled)\n";
        // Appended piece by piece: "text" + std::string&& makes GCC 12 warn
        // (-Warray-bounds) about its own inlined insert.
        a.out += "     Active: ";
        a.out += on ? activeWords(unit) : std::string("inactive (dead)");
        a.out += "\n";
        if (!on) a.code = std::max(a.code, 3);
        return;
    }
    // Stands after the query verbs, so they still answer truthfully, and before the path checks,
    // so a failure set with setVerbFails wins even for a unit without a file. The unit's state
    // stays as it was.
    if (systemd::verbFails(board, unit, verb)) {
        return fail(1, "Job for " + unit + " failed.");
    }
    if (verb == "start") {
        if (!path) return fail(5, "Failed to start " + unit + ": Unit " + unit + " not found.");
        systemd::setActive(board, unit, true);
    } else if (verb == "stop") {
        if (!path) return fail(5, "Failed to stop " + unit + ": Unit " + unit + " not loaded.");
        systemd::setActive(board, unit, false);
    } else if (verb == "restart") {
        if (!path) return fail(5, "Failed to restart " + unit + ": Unit " + unit + " not found.");
        systemd::setActive(board, unit, true);
    } else if (verb == "enable" || verb == "disable") {
        if (!path) return fail(1, "Failed to " + verb + " unit: Unit file " + unit + " does not exist.");
        // Leaves the exit code alone: the message is a notice, and no link is touched.
        if (systemd::installTargets(board, unit).empty()) {
            a.err += "The unit files have no installation config (WantedBy=, RequiredBy=).\n";
            return;
        }
        systemd::setEnabled(board, unit, verb == "enable");
    } else {
        fail(1, "Unknown command verb " + verb + ".");
    }
}

}  // namespace

platform::RunResult systemctlStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options) {
    std::vector<std::string> words;
    bool quiet = false;
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i] == "-q" || argv[i] == "--quiet")
            quiet = true;
        else if (!argv[i].empty() && argv[i][0] == '-')
            continue;  // --no-pager, --no-block, ...
        else
            words.push_back(argv[i]);
    }
    Answer a;
    if (words.empty()) {
        a = {1, {}, "Too few arguments.\n"};
    } else if (words[0] == "daemon-reload") {
        // Nothing is cached: the stand-in reads the unit files on every call.
    } else if (words.size() < 2) {
        a = {1, {}, "Too few arguments.\n"};
    } else {
        for (size_t i = 1; i < words.size(); ++i) unitVerb(board, words[0], words[i], a);
    }
    // Quiet drops standard output only; error text and exit code still reach the caller.
    if (quiet) a.out.clear();
    auto r = exitWith(a.code, a.out);
    // Merged error text follows all normal output, whatever the order of the units that caused it.
    if (options.mergeStderr)
        r.output += a.err;
    else
        r.errorOutput = a.err;
    return r;
}

}  // namespace emu
