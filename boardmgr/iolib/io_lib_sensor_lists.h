// libboardio's own sensor lists, which only the Kyb mini PC's back-end
// answers: two comma-separated texts (ids, names) with in/out byte lengths.
#pragma once

namespace iolib {

int GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
int GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);
int GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength);

}  // namespace iolib
