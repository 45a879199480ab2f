// Placeholder: these bodies fail until the power schedule family replaces this file.
// Locked: powerscheduletask::PowerScheduleSet ... UpdateDeviceBootUpFullWeekToWmi.
#include "ec/io_ec_control.h"

namespace boardio {

int IoEcControl::PowerScheduleSet(int, int, int, int, int, int, int, bool) { return 0; }
int IoEcControl::PowerScheduleGet(int, int*, int*, int*, int*, int*, int*) { return 0; }
int IoEcControl::PowerScheduleSetFullWeek(int, bool, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                          int, bool) {
    return 0;
}
int IoEcControl::PowerScheduleGetFullWeek(int, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                          int*, int*, int*) {
    return 0;
}
int IoEcControl::UpdateDeviceBootUpFullWeekToWmi() { return 0; }

}  // namespace boardio
