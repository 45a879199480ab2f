// The three weeks as the page edits them (power on, power off, reboot) and,
// per day, whether the second slot shows the power off or the reboot. Both
// second-slot weeks are kept; the day's power-off type picks the one shown.
#pragma once

#include "PwrSchTypes.h"

class PwrSchData {
public:
    PwrSchData();

    // One day of the type's week; false, nothing copied, for a type outside
    // 0..2, a row outside 0..6 or a null pointer.
    bool getData(PowerSettingType type, DayOfWeekRow row, DayTimeItem* out) const;
    bool setData(PowerSettingType type, DayOfWeekRow row, const DayTimeItem* in);
    // Only rows 0..6 and types reboot (1) and power off (2) are taken.
    bool setPoweroffType(DayOfWeekRow row, PowerSettingType type);
    bool getPoweroffType(DayOfWeekRow row, PowerSettingType* type) const;
    // Copies hour, minute and enabled; false when either pointer is null.
    static bool setTimeData(DayTimeItem* to, const DayTimeItem* from);

    // Whole weeks of the types 0..2 (the power-on week for any other).
    const WeekSetting& week(PowerSettingType type) const;
    void setWeek(PowerSettingType type, const WeekSetting& week);

private:
    WeekSetting* weekOf(PowerSettingType type);
    static bool validRow(int row) { return row >= 0 && row < kPwrSchDays; }

    WeekSetting powerOn_;
    WeekSetting powerOff_;
    WeekSetting reboot_;
    std::array<PowerSettingType, kPwrSchDays> poweroffType_;
};
