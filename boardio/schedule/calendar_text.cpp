// The "OnCalendar=" values of the timer units: built from schedule entries
// and read back into them.
#include <strings.h>

#include <cstdio>
#include <ctime>

#include "schedule/local_time.h"
#include "schedule/power_schedule_task.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask {
namespace {

// Numbers are written as unsigned decimals without leading zeros.
std::string Num(int v) { return std::to_string(static_cast<unsigned>(v)); }

std::string Clock(int hour, int minute, int second) { return Num(hour) + ":" + Num(minute) + ":" + Num(second); }

// Split at single blanks: two blanks in a row give an empty word.
std::vector<std::string> Words(const std::string& value) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t blank = value.find(' ', start);
        words.push_back(value.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return words;
}

void ReadClock(const std::vector<std::string>& words, size_t index, PWSCHEDULE_DATA* entry) {
    if (index >= words.size()) return;
    std::sscanf(words[index].c_str(), "%d:%d:%d", &entry->hour, &entry->minute, &entry->second);
}

// "Mon" 1 ... "Sat" 6, "Sun" 0 (without regard to case); -1 for another word.
int DayNumber(const std::string& word) {
    for (int d = 0; d < 7; ++d)
        if (strcasecmp(word.c_str(), PowerScheduleTask::kDayNames[d]) == 0) return d;
    return -1;
}

std::string LocalDate(const tm& day) {
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &day);
    return buf;
}

}  // namespace

bool PowerScheduleTask::PwScheduleDatatoConfig(const PWSCHEDULE_DATA& e, std::string& text) {
    std::string clock = Clock(e.hour, e.minute, e.second);
    switch (e.freq) {
        case kFreqDisabled:
            text.clear();
            return false;
        case kFreqSingle: {
            // Today, or tomorrow when that moment today has passed.
            time_t now = NowSeconds();
            tm day = LocalDayAt(now, 0, e.hour, e.minute, e.second);
            if (LocalMoment(day) < now) day = LocalDayAt(now, 1, e.hour, e.minute, e.second);
            text = LocalDate(day) + " " + clock;
            break;
        }
        case kFreqDaily:
            text = "*-*-* " + clock;
            break;
        case kFreqWeekly:
            // 7 is Sunday as well; anything else has no day name.
            if (e.dow < 0 || e.dow > 7) return false;
            text = std::string(kDayNames[e.dow]) + " *-*-* " + clock;
            break;
        case kFreqMonthly:
            text = "*-*-" + Num(e.date) + " " + clock;
            break;
        default:
            return false;
    }
    Log_Debug(kLogTag, "PwScheduleDatatoConfig with configStr %s", text.c_str());
    return true;
}

std::string PowerScheduleTask::PwScheduleDatatoConfigFullWeek(const FullWeekTable& table) {
    std::string text = std::string(kFullWeekFirstLine) + "\n";
    for (int d = 0; d < 7; ++d) {
        const auto& e = table[d];
        if (e.freq != kFreqWeekly) continue;
        text += "OnCalendar=" + std::string(kDayNames[d]) + " *-*-* " + Clock(e.hour, e.minute, e.second) + "\n";
    }
    Log_Debug(kLogTag, "PwScheduleDatatoConfigFullWeek with configStr %s", text.c_str());
    return text;
}

int PowerScheduleTask::ParseCalendarInfo(const std::string& value, PWSCHEDULE_DATA* entry) {
    auto words = Words(value);
    entry->date = 0;
    if (words.size() == 3) {
        entry->freq = kFreqWeekly;
        int d = DayNumber(words[0]);
        entry->dow = d < 0 ? 0 : d;
        ReadClock(words, 2, entry);
    } else if (words[0] == "*-*-*") {
        entry->freq = kFreqDaily;
        ReadClock(words, 1, entry);
    } else if (words[0].rfind("*-*-", 0) == 0) {
        entry->freq = kFreqMonthly;
        std::sscanf(words[0].c_str(), "*-*-%d", &entry->date);
        ReadClock(words, 1, entry);
    } else {
        entry->freq = kFreqSingle;
        ReadClock(words, 1, entry);
    }
    return 1;
}

bool PowerScheduleTask::ParseFullWeekInfo(const std::string& value, PWSCHEDULE_DATA* entry) {
    auto words = Words(value);
    int d = DayNumber(words[0]);
    if (d < 0) return false;
    *entry = {kFreqWeekly, 0, d, 0, 0, 0};
    ReadClock(words, 2, entry);
    return true;
}

}  // namespace powerscheduletask
