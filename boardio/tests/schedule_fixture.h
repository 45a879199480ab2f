// A board with the shipped schedule units installed, the firmware's RTC wake
// options, suspend to RAM offered and the clock standing at a chosen local time.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boardio_fixture.h"
#include "emu/fwsetup.h"
#include "emu/systemd.h"
#include "fwsetup/wmi_control.h"
#include "schedule/power_schedule_task.h"

namespace scheduletest {

inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

class ScheduleTest : public boardio::testing::BoardioTest {
protected:
    void SetUp() override {
        BoardioTest::SetUp();
        for (const auto& f : std::filesystem::directory_iterator(SCHEDULE_UNITS_DIR)) {
            auto name = f.path().filename().string();
            if (name.ends_with(".timer") || name.ends_with(".service")) {
                std::ifstream in(f.path());
                std::stringstream text;
                text << in.rdbuf();
                emu::systemd::installUnit(board(), name, text.str());
            }
        }
        board().writeFile("/sys/power/mem_sleep", "s2idle [deep]\n");
        emu::fwsetup::addBoardOptions(board());
        unlockFirmware();
        powerscheduletask::ResetSleepSupportForTesting();
        board().setTimeZone("UTC0");
        At(2026, 3, 11, 10, 0, 0);  // a Wednesday
    }
    void TearDown() override {
        powerscheduletask::ResetSleepSupportForTesting();
        BoardioTest::TearDown();
    }

    // The bridge decides again whether it works, as at a process start.
    void unlockFirmware() const { boardio::wmicontrol::WmiControl::getInstance().UnlockAgainForTesting(); }

    // Stops the board's clock at a local time of the board's zone.
    void At(int year, int month, int day, int hour, int minute, int second) {
        tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        board().setFixedClock(static_cast<long long>(mktime(&t)) * 1000000000LL);
    }

    std::string unitFile(const std::string& unit) const {
        return board().readFile("/lib/systemd/system/" + unit).value_or("<missing>");
    }
    // The unit's "OnCalendar=" lines.
    std::vector<std::string> calendarLines(const std::string& unit) const {
        std::vector<std::string> out;
        std::istringstream in(unitFile(unit));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("OnCalendar=", 0) == 0) out.push_back(l);
        return out;
    }
    bool enabled(const std::string& unit) const { return emu::systemd::isEnabled(board(), unit); }
    bool active(const std::string& unit) const { return emu::systemd::isActive(board(), unit); }
    // Makes a unit enabled and started, as a set would leave it.
    void turnOn(const std::string& unit) const {
        emu::systemd::setEnabled(board(), unit, true);
        emu::systemd::setActive(board(), unit, true);
    }

    // Every tool call so far, then forgets them.
    std::vector<std::vector<std::string>> takeToolCalls() const {
        auto calls = board().toolCalls();
        board().clearToolCalls();
        return calls;
    }
};

using Calls = std::vector<std::vector<std::string>>;

}  // namespace scheduletest
