// The shipped timer units fit what the schedule edits and starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Loads the units from the folder named at build time by SCHEDULE_UNITS_DIR, keyed by file name
// with its extension, so "x.timer" and "x.service" are separate entries.
std::map<std::string, std::string> ShippedUnits() {
    std::map<std::string, std::string> units;
    for (const auto& f : std::filesystem::directory_iterator(SCHEDULE_UNITS_DIR)) {
        auto name = f.path().filename().string();
        if (!name.ends_with(".timer") && !name.ends_with(".service")) continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        units[name] = text.str();
    }
    return units;
}

// Matches the text anywhere in a line, so a commented-out line counts as well as a live one.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

TEST(ShippedScheduleUnits, EveryTimerHasOneScheduleLineAndItsService) {
    auto units = ShippedUnits();
    const char* timers[] = {"brivanta-shutdown",       "brivanta-suspend",          "brivanta-restart",
                            "brivanta-bootupfullweek", "brivanta-shutdownfullweek", "brivanta-suspendfullweek",
                            "brivanta-restartfullweek"};
    // Seven names with a timer and a service each make 14; an extra unit in the folder fails here
    // even though the loop below would not look at it.
    EXPECT_EQ(units.size(), 14u);
    for (std::string t : timers) {
        SCOPED_TRACE(t);
        // Has to stop the test: units[...] below would insert an empty text for a missing name.
        ASSERT_TRUE(units.count(t + ".timer"));
        ASSERT_TRUE(units.count(t + ".service"));
        const auto& timer = units[t + ".timer"];
        // Every line naming the schedule key is rewritten, comments too.
        auto lines = LinesWith(timer, "OnCalendar");
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(lines[0].rfind("OnCalendar=", 0), 0u);
        if (t.ends_with("fullweek")) {
            EXPECT_EQ(lines[0], "OnCalendar=1970-01-01 0:0:0");
        }
        EXPECT_EQ(LinesWith(timer, "Unit="), std::vector<std::string>{"Unit=" + t + ".service"});
        EXPECT_EQ(LinesWith(timer, "WantedBy="), std::vector<std::string>{"WantedBy=timers.target"});
        EXPECT_EQ(LinesWith(units[t + ".service"], "ExecStart=").size(), 1u);
    }
}

}  // namespace
