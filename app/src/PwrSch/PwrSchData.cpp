/*
 * Keeps three separate weeks and one choice per day, guarded by type, row and pointer. Reads go
 * through week and writes through weekOf; the two treat an unknown type differently, so their
 * callers check in different ways. Changing a day's choice leaves the times of both second-slot
 * weeks as they are.
 */
#include "PwrSchData.h"

// The array has no initializer of its own, so without the fill the choices would be indeterminate
// until set.
PwrSchData::PwrSchData() { poweroffType_.fill(PWR_SCH_POWER_OFF); }

WeekSetting* PwrSchData::weekOf(PowerSettingType type) {
    switch (type) {
        case PWR_SCH_POWER_ON:
            return &powerOn_;
        case PWR_SCH_REBOOT:
            return &reboot_;
        case PWR_SCH_POWER_OFF:
            return &powerOff_;
        default:
            return nullptr;
    }
}

const WeekSetting& PwrSchData::week(PowerSettingType type) const {
    if (type == PWR_SCH_REBOOT) return reboot_;
    if (type == PWR_SCH_POWER_OFF) return powerOff_;
    return powerOn_;
}

void PwrSchData::setWeek(PowerSettingType type, const WeekSetting& week) {
    if (WeekSetting* w = weekOf(type)) *w = week;
}

bool PwrSchData::getData(PowerSettingType type, DayOfWeekRow row, DayTimeItem* out) const {
    // week answers an unknown type with the power-on week, so type 3 has to be refused here or it
    // would read as power on.
    if (!out || !validRow(row) || type < PWR_SCH_POWER_ON || type > PWR_SCH_POWER_OFF) return false;
    return setTimeData(out, &week(type).days[row]);
}

bool PwrSchData::setData(PowerSettingType type, DayOfWeekRow row, const DayTimeItem* in) {
    WeekSetting* w = weekOf(type);
    if (!in || !w || !validRow(row)) return false;
    return setTimeData(&w->days[row], in);
}

bool PwrSchData::setPoweroffType(DayOfWeekRow row, PowerSettingType type) {
    if (!validRow(row) || (type != PWR_SCH_REBOOT && type != PWR_SCH_POWER_OFF)) return false;
    poweroffType_[row] = type;
    return true;
}

bool PwrSchData::getPoweroffType(DayOfWeekRow row, PowerSettingType* type) const {
    if (!type || !validRow(row)) return false;
    *type = poweroffType_[row];
    return true;
}

bool PwrSchData::setTimeData(DayTimeItem* to, const DayTimeItem* from) {
    if (!to || !from) return false;
    to->hour = from->hour;
    to->minute = from->minute;
    to->enabled = from->enabled;
    return true;
}
