// I2C buses: the "i2c" requests. Results come back as boardlinkd answered
// them (0 without an answer); a transfer's bytes travel as arrays of
// numbers.
#include <algorithm>
#include <vector>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

constexpr const char* kI2c = category::kI2c;

// Nothing to move, a count without its buffer (a count of 1 too: no byte
// may be read from or written through a null pointer), or a write that
// cannot fit one request message.
bool transferAllowed(unsigned int writeCount, const unsigned char* writeBuffer, unsigned int readCount,
                     const unsigned char* readBuffer) {
    if (writeCount > 0 && !writeBuffer) return false;
    if (readCount > 0 && !readBuffer) return false;
    if (writeCount == 0 && readCount == 0) return false;
    return writeCount <= kMaxI2cWriteCount;
}

Json transferParam(const char* method, int bus, unsigned int address, unsigned int writeCount,
                   const unsigned char* writeBuffer, unsigned int readCount) {
    Json written = Json::array();
    for (unsigned int i = 0; i < writeCount; ++i) written.push_back(writeBuffer[i]);
    return Json{{"addr", address},          {"bus", bus},           {key::kFunc, "i2c"},
                {key::kMethod, method},     {"readbcnt", readCount}, {"wbuffer", std::move(written)},
                {"writebcnt", writeCount}};
}

// The reply's result; on 1 the bytes of "rbuffer" (at most readCount) go
// to the front of the read buffer. A list that is not all numbers is no
// answer: 0, nothing written.
int transferResult(const Json& reply, unsigned int readCount, unsigned char* readBuffer) {
    int result = kFailure;
    if (!replyResult(reply, &result)) return kFailure;
    if (result != kSuccess) return result;
    const Json& param = reply.at(key::kParam);
    auto list = param.find("rbuffer");
    if (list == param.end()) return result;
    if (!list->is_array()) return kFailure;
    std::vector<unsigned char> bytes;
    const size_t count = std::min<size_t>(list->size(), readCount);
    for (size_t i = 0; i < count; ++i) {
        const Json& element = (*list)[i];
        if (!element.is_number()) return kFailure;
        try {
            bytes.push_back(static_cast<unsigned char>(number<uint32_t>(element) & 0xFFu));
        } catch (const Json::exception&) {
            return kFailure;
        }
    }
    std::copy(bytes.begin(), bytes.end(), readBuffer);
    return result;
}

}  // namespace

int TeskPipeClient::I2CGetBusCap(int bus, unsigned int* maxBlockLength) {
    if (!maxBlockLength) return kInvalidArgument;
    Json reply = Request(kI2c, {{"bus", bus}, {key::kFunc, "i2c"}, {key::kMethod, "buscap"}});
    int result = kFailure;
    if (!ResultOf(reply, &result)) return kFailure;
    if (result != kSuccess) return result;
    const Json& param = ParamOf(reply);
    auto length = param.find("maxblklen");
    if (length == param.end()) return result;
    if (!length->is_number()) return kFailure;
    try {
        *maxBlockLength = number<uint32_t>(*length);
    } catch (const Json::exception&) {
        return kFailure;
    }
    return result;
}

int TeskPipeClient::I2CProbeDevice(int bus, unsigned int address) {
    Json reply = Request(kI2c, {{"addr", address}, {"bus", bus}, {key::kFunc, "i2c"}, {key::kMethod, "probe"}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}

int TeskPipeClient::I2CAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                              unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer) {
    if (!transferAllowed(writeCount, writeBuffer, readCount, readBuffer)) return kInvalidArgument;
    Json param = transferParam("access", bus, address, writeCount, writeBuffer, readCount);
    param["cmdbcnt"] = commandCount;
    return transferResult(Request(kI2c, std::move(param)), readCount, readBuffer);
}

int TeskPipeClient::I2CAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                                 unsigned int readCount, unsigned char* readBuffer) {
    if (!transferAllowed(writeCount, writeBuffer, readCount, readBuffer)) return kInvalidArgument;
    return transferResult(Request(kI2c, transferParam("raw", bus, address, writeCount, writeBuffer, readCount)),
                          readCount, readBuffer);
}
