// I2C on the stand-in.
#include <algorithm>

#include "standin/recording_manager.h"

namespace conformance {
namespace {

// Copies the bytes into the record, so later changes to the caller's buffer don't show there. A
// count of 0 gives [] without touching the pointer.
Json bytes(const unsigned char* buffer, unsigned int count) {
    Json out = Json::array();
    for (unsigned int i = 0; i < count; ++i) out.push_back(buffer[i]);
    return out;
}

// The scripted bytes read, never more than the read count.
void readOutput(const Json& answer, unsigned int readCount, unsigned char* buffer) {
    // Four scripted bytes with a read count of 2 write two. One scripted byte with a read count of
    // 3 writes one and leaves the other two as they were.
    const Json outputs = answer.value("outputs", Json::object());
    if (!outputs.contains("rbuffer")) return;
    const Json& list = outputs.at("rbuffer");
    const size_t n = std::min<size_t>(list.size(), readCount);
    for (size_t i = 0; i < n; ++i) buffer[i] = list[i].get<unsigned char>();
}

}  // namespace

int RecordingManager::I2CGetBusCap(int bus, unsigned int* maxBlockLength) {
    const Json& a = answer("I2CGetBusCap", {bus});
    output(a, "maxblklen", maxBlockLength);
    return returns(a);
}

int RecordingManager::I2CProbeDevice(int bus, unsigned int address) {
    return returns(answer("I2CProbeDevice", {bus, address}));
}

// The written bytes are recorded by answer() before readOutput() fills the read buffer, so the
// record holds what was sent even if both pointers name the same memory.
int RecordingManager::I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                                unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer) {
    const Json& a =
        answer("I2CAccess", {bus, address, writeCount, bytes(writeBuffer, writeCount), commandCount, readCount});
    readOutput(a, readCount, readBuffer);
    return returns(a);
}

// There is no command count here, so the read count is at index 4 of the record, not 5 as for
// I2CAccess.
int RecordingManager::I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                                   unsigned int readCount, unsigned char* readBuffer) {
    const Json& a = answer("I2CAccessRaw", {bus, address, writeCount, bytes(writeBuffer, writeCount), readCount});
    readOutput(a, readCount, readBuffer);
    return returns(a);
}

}  // namespace conformance
