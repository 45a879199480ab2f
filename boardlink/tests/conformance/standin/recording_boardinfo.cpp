// Board information on the stand-in.
#include "standin/recording_manager.h"

namespace conformance {

// Reads "returns" as a bool instead of going through returns(), which yields an int. The scripted
// value has to be true or false, and an entry without the member gives false.
bool RecordingManager::isModelSupported() { return answer("isModelSupported", Json::array()).value("returns", false); }

// Only the sensor is recorded. The caller's variable keeps its old content unless the answer's
// "outputs" has "value".
int RecordingManager::HwmGetTemperature(int sensor, float* value) {
    const Json& a = answer("HwmGetTemperature", {sensor});
    output(a, "value", value);
    return returns(a);
}

// The speed is scripted as "value", like the other two sensors, not as "rpm".
int RecordingManager::HwmGetFanSpeed(int sensor, int* rpm) {
    const Json& a = answer("HwmGetFanSpeed", {sensor});
    output(a, "value", rpm);
    return returns(a);
}

int RecordingManager::HwmGetVoltage(int sensor, float* value) {
    const Json& a = answer("HwmGetVoltage", {sensor});
    output(a, "value", value);
    return returns(a);
}

// The three lists answer alike.
#define CONFORMANCE_GROUP(operation)                                                                                  \
    int RecordingManager::operation(char* idList, char* nameList, unsigned int* idLength, unsigned int* nameLength) { \
        const Json& a = answer(#operation, {*idLength, *nameLength});                                                 \
        listOutput(a, "idlist", idList, *idLength);                                                                   \
        listOutput(a, "namelist", nameList, *nameLength);                                                             \
        output(a, "idlength", idLength);                                                                              \
        output(a, "namelength", nameLength);                                                                          \
        return returns(a);                                                                                            \
    }

// Both lists are written before the lengths, because *idLength and *nameLength still hold the
// capacities that limit the copy. With a capacity of 4, the list "0,1,2" is cut to its first four
// characters and gets no zero, and only then does a scripted "idlength" replace the 4.
CONFORMANCE_GROUP(HwmGetSupportedTemperatureGroup)
CONFORMANCE_GROUP(HwmGetSupportedFanSpeedGroup)
CONFORMANCE_GROUP(HwmGetSupportedVoltageGroup)

#undef CONFORMANCE_GROUP

int RecordingManager::GetProductInfo(int* product) {
    // An empty array is passed for a call without inputs, since {} would make a JSON null and
    // "args" would no longer be an array.
    const Json& a = answer("GetProductInfo", Json::array());
    output(a, "product", product);
    return returns(a);
}

int RecordingManager::GetGpioPinType(int* pinType) {
    const Json& a = answer("GetGpioPinType", Json::array());
    output(a, "pintype", pinType);
    return returns(a);
}

}  // namespace conformance
