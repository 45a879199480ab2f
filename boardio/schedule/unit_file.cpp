// Reading and rewriting the "OnCalendar=" lines of timer unit files. The new
// file is written next to the old one as "<file>_bak", synced and renamed
// over it and the folder synced, so a power cut leaves the old or the new
// file, never a part.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/host.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

constexpr const char* kOnCalendarAssign = "OnCalendar=";
constexpr const char* kOnCalendar = "OnCalendar";

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    auto text = platform::readFile(path);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        lines.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text after a line's first '=' (the whole line when it has none).
std::string ValueOf(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

// Writes data to "<path>_bak", complete on disk, renames it over path and
// syncs the folder so the rename itself survives a power cut. A "_bak" a
// kill left behind is overwritten by the next write.
bool ReplaceThroughBackup(const std::string& path, const std::string& data) {
    auto& host = platform::host();
    std::string bak = path + "_bak";
    struct stat old {};
    mode_t mode = host.stat(path, &old) == 0 ? (old.st_mode & 07777) : 0644;
    int fd = host.open(bak, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = platform::writeAll(fd, data.data(), data.size()) == 0 && host.fsync(fd) == 0;
    ok = host.close(fd) == 0 && ok;
    if (ok) host.chmod(bak, mode);
    if (ok && host.rename(bak, path) == 0) return platform::syncFolderOf(path) == 0;
    host.unlink(bak);
    return false;
}

}  // namespace

int PowerScheduleTask::RewriteUnitFile(const std::string& path, const std::string& text, bool fullWeek) {
    auto lines = ReadLines(path);
    if (!lines) return 0;
    std::string out;
    bool blockWritten = false;
    for (const auto& line : *lines) {
        if (line.find(kOnCalendarAssign) == std::string::npos) {
            out += line + "\n";
        } else if (!fullWeek) {
            out += kOnCalendarAssign + text + "\n";
        } else if (!blockWritten) {
            // The full-week block carries its own line ends and stands where
            // the first schedule line stood; later ones are dropped.
            out += text;
            blockWritten = true;
        }
    }
    return ReplaceThroughBackup(path, out) ? 1 : 0;
}

int PowerScheduleTask::WriteTimerOnCalendar(const std::string& path, const std::string& text) {
    Log_Debug(kLogTag, "WriteTimerOnCalendar file %s", path.c_str());
    Log_Debug(kLogTag, "WriteTimerOnCalendar param %s", text.c_str());
    return RewriteUnitFile(path, text, false);
}

int PowerScheduleTask::WriteTimerOnCalendarFullWeek(const std::string& path, const std::string& text) {
    Log_Debug(kLogTag, "WriteTimerOnCalendarFullWeek file %s", path.c_str());
    Log_Debug(kLogTag, "WriteTimerOnCalendarFullWeek param %s", text.c_str());
    return RewriteUnitFile(path, text, true);
}

int PowerScheduleTask::ReadTimerOnCalendar(const std::string& path, PWSCHEDULE_DATA* entry) {
    auto lines = ReadLines(path);
    if (!lines) return 0;
    int result = 0;
    for (const auto& line : *lines) {
        if (line.find(kOnCalendar) == std::string::npos) continue;
        result = ParseCalendarInfo(ValueOf(line), entry);  // a later line wins
    }
    return result;
}

int PowerScheduleTask::ReadTimerOnCalendarFullWeek(const std::string& path, FullWeekList* list) {
    auto lines = ReadLines(path);
    if (!lines) return 0;
    bool found = false;
    for (const auto& line : *lines) {
        if (line.find(kOnCalendar) == std::string::npos) continue;
        found = true;
        PWSCHEDULE_DATA day{};
        if (ParseFullWeekInfo(ValueOf(line), &day)) list->push_back(day);
    }
    return found ? 1 : 0;
}

}  // namespace powerscheduletask
