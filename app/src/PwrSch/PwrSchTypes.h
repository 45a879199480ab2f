// The power schedule as the page and its worker pass it around: a week of
// day times per schedule, the page's schedule types and the board's kinds.
#pragma once

#include <QMetaType>
#include <array>

// One day's event. The board reports hour and minute as -1 for a day
// without one; a week read from the board is cleaned before use.
struct DayTimeItem {
    int hour = 0;
    int minute = 0;
    bool enabled = false;

    bool operator==(const DayTimeItem&) const = default;
};

// Monday first (index 0 Monday ... 6 Sunday).
struct WeekSetting {
    std::array<DayTimeItem, 7> days{};

    bool operator==(const WeekSetting&) const = default;
};

enum DayOfWeekRow {
    PWR_SCH_MONDAY = 0,
    PWR_SCH_TUESDAY,
    PWR_SCH_WEDNESDAY,
    PWR_SCH_THURSDAY,
    PWR_SCH_FRIDAY,
    PWR_SCH_SATURDAY,
    PWR_SCH_SUNDAY,
};
inline constexpr int kPwrSchDays = 7;

// The page's schedule types; the second slot of a day is a reboot or a
// power off.
enum PowerSettingType {
    PWR_SCH_POWER_ON = 0,
    PWR_SCH_REBOOT = 1,
    PWR_SCH_POWER_OFF = 2,
    PWR_SCH_NONE = 3,
};

// The board's schedule kinds (the facade's SystemBoot* "kind"); kind 2 is
// not used here.
inline constexpr unsigned int kPwrSchKindPowerOn = 0;
inline constexpr unsigned int kPwrSchKindPowerOff = 1;
inline constexpr unsigned int kPwrSchKindReboot = 3;

// The weeks of one read, as bits: which of them the board answered.
enum PwrSchWeekBit {
    PWR_SCH_POWER_ON_READ = 1,
    PWR_SCH_REBOOT_READ = 2,
    PWR_SCH_POWER_OFF_READ = 4,
};

Q_DECLARE_METATYPE(WeekSetting)
