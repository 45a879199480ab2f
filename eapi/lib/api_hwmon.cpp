// Sensor readings by id, and the lists of the board's sensors.
#include <algorithm>
#include <cstring>

#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "group_list.h"
#include "sensor_ids.h"
#include "session.h"
#include "units.h"

using namespace eapi;

namespace {

using GroupFunction = int (*)(void*, char*, char*, unsigned int*, unsigned int*);

GroupFunction groupFunction(SensorKind kind) {
    switch (kind) {
    case SensorKind::kTemperature:
        return &_GetSupportedTemperatureGroup;
    case SensorKind::kFan:
        return &_GetSupportedFanSpeedGroup;
    case SensorKind::kVoltage:
        return &_GetSupportedVoltageGroup;
    }
    return nullptr;
}

// One list request into the caller's buffers. The board's numbers are kept
// from a list that came whole.
uint32_t listGroup(Call& call, SensorKind kind, char* idList, char* nameList, unsigned int* idLength,
                   unsigned int* nameLength) {
    const unsigned int idCapacity = *idLength;
    const unsigned int nameCapacity = *nameLength;
    const int result = groupFunction(kind)(call.handle(), idList, nameList, idLength, nameLength);
    // The sizes come back whatever the result: larger than a buffer, the
    // list did not fit (an answer, not a lost one).
    if (*idLength > idCapacity || *nameLength > nameCapacity) return call.finish(status::kMoreData, false);
    const uint32_t status = call.finish(result, NotSupported::kBoard);
    if (status == status::kSuccess) {
        const size_t length = *idLength == 0 ? 0 : ::strnlen(idList, idCapacity);
        call.session().sensorList(kind) = parseGroupList(std::string_view(idList, length));
    }
    return status;
}

uint32_t supportedGroup(SensorKind kind, char* idList, char* nameList, unsigned int* idLength,
                        unsigned int* nameLength) {
    return serve([&](Call& call) {
        if (!idList || !nameList || !idLength || !nameLength) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return listGroup(call, kind, idList, nameList, idLength, nameLength);
    });
}

// Whether the board has the sensor: its list asked once per registration.
// nullopt with the status when the list could not be had.
std::optional<bool> boardHas(Call& call, const Sensor& sensor, uint32_t* failure) {
    auto& known = call.session().sensorList(sensor.kind);
    if (!known) {
        // Room for every number of the largest table and every name.
        char ids[128] = {};
        char names[1024] = {};
        unsigned int idLength = sizeof ids, nameLength = sizeof names;
        const uint32_t status = listGroup(call, sensor.kind, ids, names, &idLength, &nameLength);
        if (status != status::kSuccess) {
            *failure = status == status::kMoreData ? status::kError : status;
            return std::nullopt;
        }
    }
    return std::find(known->begin(), known->end(), sensor.number) != known->end();
}

uint32_t readSensor(Call& call, const Sensor& sensor, uint32_t* value) {
    std::optional<uint32_t> converted;
    int result = 0;
    switch (sensor.kind) {
    case SensorKind::kTemperature: {
        float celsius = 0;
        result = _HwmGetTemperature(call.handle(), sensor.number, &celsius);
        if (result == 1) converted = tenthsOfKelvin(celsius);
        break;
    }
    case SensorKind::kFan: {
        int rpm = 0;
        result = _HwmGetFanSpeed(call.handle(), sensor.number, &rpm);
        if (result == 1) converted = revolutionsPerMinute(rpm);
        break;
    }
    case SensorKind::kVoltage: {
        float volts = 0;
        result = _HwmGetVoltage(call.handle(), sensor.number, &volts);
        if (result == 1) converted = millivolts(volts);
        break;
    }
    }
    const uint32_t status = call.finish(result, NotSupported::kBoard);
    if (status != status::kSuccess) return status;
    // A reading no unit can hold (below absolute zero, a negative voltage).
    if (!converted) return status::kError;
    *value = *converted;
    return status::kSuccess;
}

}  // namespace

EApiStatus_t EApiBoardGetValue(EApiId_t id, uint32_t* value) {
    return serve([&](Call& call) {
        if (!value) return status::kInvalidParameter;
        auto sensor = sensorOfId(id);
        if (!sensor) return status::kUnsupported;
        if (!call.ready()) return status::kError;
        uint32_t failure = status::kError;
        auto has = boardHas(call, *sensor, &failure);
        if (!has) return failure;
        if (!*has) return status::kUnsupported;
        return readSensor(call, *sensor, value);
    });
}

EApiStatus_t TeskGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                              unsigned int* nameLength) {
    return supportedGroup(SensorKind::kTemperature, idList, nameList, idLength, nameLength);
}

EApiStatus_t TeskGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                           unsigned int* nameLength) {
    return supportedGroup(SensorKind::kFan, idList, nameList, idLength, nameLength);
}

EApiStatus_t TeskGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                          unsigned int* nameLength) {
    return supportedGroup(SensorKind::kVoltage, idList, nameList, idLength, nameLength);
}
