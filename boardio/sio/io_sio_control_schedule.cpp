// Placeholder: these bodies fail until the power schedule family replaces this file.
// Locked: powerscheduletask::PowerScheduleSet ... UpdateDeviceBootUpFullWeekToWmi.
#include "sio/io_sio_control.h"

namespace boardio {

int IoSioControl::PowerScheduleSet(int, int, int, int, int, int, int, bool) { return 0; }
int IoSioControl::PowerScheduleGet(int, int*, int*, int*, int*, int*, int*) { return 0; }
int IoSioControl::PowerScheduleSetFullWeek(int, bool, int, int, int, int, int, int, int, int, int, int, int, int, int,
                                           int, bool) {
    return 0;
}
int IoSioControl::PowerScheduleGetFullWeek(int, bool*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                           int*, int*, int*) {
    return 0;
}
int IoSioControl::UpdateDeviceBootUpFullWeekToWmi() { return 0; }

}  // namespace boardio
