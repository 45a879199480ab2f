/*
 * Forwards three sensor-list queries to the matching exports without checks or copies, so the
 * buffers and length pointers arrive as the caller gave them, ids before names, and the result
 * comes back unaltered.
 */
#include "iolib/io_lib_sensor_lists.h"

#include "util/boardio_api.h"

namespace iolib {

int GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength) {
    return ::TeskIoGetSupportedTemperatureGroup(idList, nameList, idLength, nameLength);
}
int GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength) {
    return ::TeskIoGetSupportedFanSpeedGroup(idList, nameList, idLength, nameLength);
}
int GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength) {
    return ::TeskIoGetSupportedVoltageGroup(idList, nameList, idLength, nameLength);
}

}  // namespace iolib
