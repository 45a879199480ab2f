/* The public header is plain C. */
#include "boardio/boardio.h"

int boardio_c_header_check(void) {
    bool level = false;
    PWSCHEDULE_DATA schedule = {0, 0, 0, 0, 0, 0};
    (void)schedule;
    return GPIOnGetLevel(1, &level, GPIO_TYPE_EC) + (int)sizeof(FAN_CONTROL_DATA_ELEMENT);
}
