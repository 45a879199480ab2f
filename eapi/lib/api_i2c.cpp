// I2C in the standard's encodings, over _I2CAccess with its counts, so
// buses that offer only SMBus transfers work as well.
#include <cstring>
#include <vector>

#include "boardlink/boardlink.h"
#include "eapi/eapi.h"
#include "i2c_encoding.h"
#include "session.h"

using namespace eapi;

namespace {

// One transfer: the bytes read land in a buffer of our own with room for
// the byte the board may put after them.
uint32_t transfer(Call& call, uint32_t bus, unsigned int address, I2cAccess access, uint8_t* into,
                  uint32_t byteCount) {
    // A count of zero or less gives an empty vector; a negative one converted to size_t unguarded
    // would ask for a huge allocation.
    std::vector<uint8_t> read(access.readCount > 0 ? access.readCount : 0);
    const int result = _I2CAccess(call.handle(), static_cast<int>(bus), address, access.writeCount,
                                  access.write.data(), access.commandCount, access.readCount,
                                  read.empty() ? nullptr : read.data());
    const uint32_t status = call.finish(result, NotSupported::kBoard);
    // Copies byteCount rather than readCount bytes, so an extra trailing byte stays out of the
    // caller's buffer, and a failed transfer leaves that buffer as it was. Writes pass a null
    // `into` and skip this.
    if (status == status::kSuccess && into && byteCount > 0) std::memcpy(into, read.data(), byteCount);
    return status;
}

}  // namespace

EApiStatus_t EApiI2CGetBusCap(EApiId_t bus, uint32_t* maxBlockLength) {
    return serve([&](Call& call) {
        // The bus limit is tested on the unsigned id before the cast to int below, so an id such
        // as 0xFFFFFFFF cannot turn into bus -1.
        if (!maxBlockLength || bus > kMaxI2cBus) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        unsigned int length = 0;
        const uint32_t result =
            call.finish(_I2CGetBusCap(call.handle(), static_cast<int>(bus), &length), NotSupported::kBoard);
        if (result == status::kSuccess) *maxBlockLength = length;
        return result;
    });
}

EApiStatus_t EApiI2CProbeDevice(EApiId_t bus, uint32_t address) {
    return serve([&](Call& call) {
        // The caller's address is in the shifted form: 0xA0 stands for device 0x50.
        auto device = sevenBitAddress(address);
        if (!device || bus > kMaxI2cBus) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // Under kNoDevice a plain 0 also becomes not found, where the other calls here report the
        // general error.
        return call.finish(_I2CProbeDevice(call.handle(), static_cast<int>(bus), *device), NotSupported::kNoDevice);
    });
}

EApiStatus_t EApiI2CReadTransfer(EApiId_t bus, uint32_t address, uint32_t command, void* buffer,
                                 uint32_t bufferLength, uint32_t byteCount) {
    return serve([&](Call& call) {
        auto device = sevenBitAddress(address);
        auto cmd = commandBytes(command);
        if (!device || !cmd || bus > kMaxI2cBus) return status::kInvalidParameter;
        // byteCount must fit both the caller's buffer and the block limit: 17 bytes into a 16-byte
        // buffer is refused. A null buffer is accepted only when byteCount is 0, and then
        // transfer() copies nothing.
        if (byteCount > bufferLength || byteCount > kMaxI2cBlock || (byteCount > 0 && !buffer))
            return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        return transfer(call, bus, *device, readAccess(*cmd, byteCount), static_cast<uint8_t*>(buffer), byteCount);
    });
}

EApiStatus_t EApiI2CWriteTransfer(EApiId_t bus, uint32_t address, uint32_t command, void* buffer,
                                  uint32_t byteCount) {
    return serve([&](Call& call) {
        auto device = sevenBitAddress(address);
        auto cmd = commandBytes(command);
        if (!device || !cmd || bus > kMaxI2cBus) return status::kInvalidParameter;
        if (byteCount > kMaxI2cBlock || (byteCount > 0 && !buffer)) return status::kInvalidParameter;
        if (!call.ready()) return status::kError;
        // The null target and zero count tell transfer() that there is nothing to copy back; the
        // caller's buffer is only a source here.
        return transfer(call, bus, *device, writeAccess(*cmd, static_cast<const uint8_t*>(buffer), byteCount),
                        nullptr, 0);
    });
}
