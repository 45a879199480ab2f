// GPIO on the stand-in.
#include "standin/recording_manager.h"

namespace conformance {

// Both overloads are recorded under one name, and the number of arguments tells them apart: [id,
// mask] here, [id] below. The scripted level is passed on as it is, without applying the mask.
int RecordingManager::GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* level) {
    const Json& a = answer("GPIOGetLevel", {id, mask});
    output(a, "level", level);
    return returns(a);
}

int RecordingManager::GPIOGetLevel(unsigned int id, unsigned int* level) {
    const Json& a = answer("GPIOGetLevel", {id});
    output(a, "level", level);
    return returns(a);
}

// The mask comes before the level in the record, giving [id, mask, level], while the overload
// without a mask records [id, level].
int RecordingManager::GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int level) {
    return returns(answer("GPIOSetLevel", {id, mask, level}));
}

int RecordingManager::GPIOSetLevel(unsigned int id, unsigned int level) {
    return returns(answer("GPIOSetLevel", {id, level}));
}

// As with the levels, two arguments in the record mean the masked overload was called.
int RecordingManager::GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* direction) {
    const Json& a = answer("GPIOGetDirection", {id, mask});
    output(a, "direction", direction);
    return returns(a);
}

int RecordingManager::GPIOGetDirection(unsigned int id, unsigned int* direction) {
    const Json& a = answer("GPIOGetDirection", {id});
    output(a, "direction", direction);
    return returns(a);
}

int RecordingManager::GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int direction) {
    return returns(answer("GPIOSetDirection", {id, mask, direction}));
}

int RecordingManager::GPIOSetDirection(unsigned int id, unsigned int direction) {
    return returns(answer("GPIOSetDirection", {id, direction}));
}

// One of the outputs is itself named "outputs", so a script nests the name: {"outputs": {"inputs":
// 240, "outputs": 15}}.
int RecordingManager::GPIOQueryId(unsigned int id, unsigned int* inputs, unsigned int* outputs) {
    const Json& a = answer("GPIOQueryId", {id});
    output(a, "inputs", inputs);
    output(a, "outputs", outputs);
    return returns(a);
}

// No inputs, so an empty array is recorded as "args".
int RecordingManager::GPIOExportSysNode() { return returns(answer("GPIOExportSysNode", Json::array())); }

}  // namespace conformance
