// Power schedule: type 1 power-on, 2 shutdown, 3 suspend, 4 restart.
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"

namespace {
bool validType(int type) { return type >= 1 && type <= 4; }
}  // namespace

int TeskCHwIoManager::GetDevicePowerSchedule(int type, int* freq, int* date, int* dow, int* hour, int* minute,
                                             int* second) {
    if (!isModelSupported()) return -2;
    if (!validType(type)) return -1;
    return mAdapter->GetDevicePowerSchedule(type, freq, date, dow, hour, minute, second);
}

int TeskCHwIoManager::SetDevicePowerSchedule(int type, int freq, int date, int dow, int hour, int minute, int second,
                                             bool startWhenAvailable) {
    if (!isModelSupported()) return -2;
    if (!validType(type)) return -1;
    return mAdapter->SetDevicePowerSchedule(type, freq, date, dow, hour, minute, second, startWhenAvailable);
}

int TeskCHwIoManager::GetDevicePowerScheduleFullWeek(int type, bool* switchOn, int* monHour, int* monMinute,
                                                     int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                                     int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                                     int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    if (!isModelSupported()) return -2;
    if (!validType(type)) return -1;
    return mAdapter->GetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                    wedMinute, thuHour, thuMinute, friHour, friMinute, satHour,
                                                    satMinute, sunHour, sunMinute);
}

int TeskCHwIoManager::SetDevicePowerScheduleFullWeek(int type, bool switchOn, int monHour, int monMinute, int tueHour,
                                                     int tueMinute, int wedHour, int wedMinute, int thuHour,
                                                     int thuMinute, int friHour, int friMinute, int satHour,
                                                     int satMinute, int sunHour, int sunMinute,
                                                     bool startWhenAvailable) {
    if (!isModelSupported()) return -2;
    if (!validType(type)) return -1;
    return mAdapter->SetDevicePowerScheduleFullWeek(type, switchOn, monHour, monMinute, tueHour, tueMinute, wedHour,
                                                    wedMinute, thuHour, thuMinute, friHour, friMinute, satHour,
                                                    satMinute, sunHour, sunMinute, startWhenAvailable);
}

int TeskCHwIoManager::UpdateBootUpFullWeek() {
    if (!isModelSupported()) return -2;
    return mAdapter->UpdateBootUpFullWeek();
}
