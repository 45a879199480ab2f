// The systemctl primitives and the unit file lookup. Every command runs from
// an argument vector; the unit name is one argument.
#include <string_view>

#include "platform/host.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

// What the primitives look at of a command's output.
constexpr size_t kOutputKept = 100;
// The lookup reads the status output in pieces of this many characters.
constexpr size_t kLookupPiece = 99;

platform::RunResult Systemctl(const std::string& verb, const std::string& unit, bool mergeStderr) {
    std::vector<std::string> argv = {"systemctl", verb};
    if (!unit.empty()) argv.push_back(unit);
    platform::RunOptions options;
    options.mergeStderr = mergeStderr;
    return platform::run(argv, options);
}

// Done only when systemctl says so: one that ran and failed left the unit as it was.
bool RunTimerCommand(const std::string& verb, const std::string& unit) { return Systemctl(verb, unit, true).ok(); }

}  // namespace

bool PowerScheduleTask::QueryTimerEnable(const std::string& unit) {
    auto r = Systemctl("is-enabled", unit, true);
    if (!r.started) return false;
    bool enabled = r.output.substr(0, kOutputKept).find("enabled") != std::string::npos;
    Log_Debug(kLogTag, enabled ? "%s is Enable" : "%s is Disable", unit.c_str());
    return enabled;
}

bool PowerScheduleTask::ReloadDaemon() { return RunTimerCommand("daemon-reload", ""); }
bool PowerScheduleTask::EnableTimer(const std::string& unit) { return RunTimerCommand("enable", unit); }
bool PowerScheduleTask::StartTimer(const std::string& unit) { return RunTimerCommand("start", unit); }
bool PowerScheduleTask::StopTimer(const std::string& unit) { return RunTimerCommand("stop", unit); }
bool PowerScheduleTask::DisableTimer(const std::string& unit) { return RunTimerCommand("disable", unit); }

bool PowerScheduleTask::StopAndDisable(const std::string& unit) { return StopTimer(unit) && DisableTimer(unit); }

bool PowerScheduleTask::ReloadEnableAndStart(const std::string& unit) {
    const bool reloaded = ReloadDaemon();
    const bool enabled = EnableTimer(unit);
    const bool started = StartTimer(unit);
    return reloaded && enabled && started;
}

UnitLookup PowerScheduleTask::FindUnitFile(const std::string& unit) {
    UnitLookup found;
    auto r = Systemctl("status", unit, false);
    if (!r.started) return found;
    found.started = true;
    std::string_view out = r.output;
    while (!out.empty()) {
        size_t end = out.find('\n');
        std::string_view line = out.substr(0, end);
        out = end == std::string_view::npos ? std::string_view() : out.substr(end + 1);
        for (size_t at = 0; at == 0 || at < line.size(); at += kLookupPiece) {
            std::string_view piece = line.substr(at, kLookupPiece);
            if (piece.find("Loaded:") == std::string_view::npos) continue;
            size_t open = piece.find('(');
            size_t semi = open == std::string_view::npos ? open : piece.find(';', open + 1);
            if (semi != std::string_view::npos) found.path = std::string(piece.substr(open + 1, semi - open - 1));
            return found;
        }
    }
    return found;
}

}  // namespace powerscheduletask
