// Placeholder: these bodies fail until the power schedule family replaces this file.
// Locked: PowerScheduleSetFromKybEc ... UpdateDeviceBootUpFullWeekToWmiFromKybEc.
#include "kyb/io_kyb_control.h"

namespace boardio {

int IoKybControl::PowerScheduleSet(int, int, int, int, int, int, int, bool) { return 0; }
int IoKybControl::PowerScheduleGet(int, int*, int*, int*, int*, int*, int*) { return 0; }
int IoKybControl::PowerScheduleSetFullWeek(int, bool, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                           int, bool) {
    return 0;
}
int IoKybControl::PowerScheduleGetFullWeek(int, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                           int*, int*, int*) {
    return 0;
}
int IoKybControl::UpdateDeviceBootUpFullWeekToWmi() { return 0; }

}  // namespace boardio
