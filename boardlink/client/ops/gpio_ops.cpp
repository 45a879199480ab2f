// GPIO pins: the "gpio" requests. Arguments are checked before anything is
// sent; boardlinkd's -1 and -2 come back as 0.
#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

constexpr const char* kGpio = category::kGpio;
constexpr unsigned int kBankId = 0x10000;

bool isSinglePin(unsigned int id) { return id <= 23 || (id >= 48 && id <= 55) || (id >= 64 && id <= 71); }

bool idAllowed(unsigned int id) { return isSinglePin(id) || id == kBankId; }

// A pin takes the mask 0 or 1, the bank any mask up to the limit.
bool maskAllowed(unsigned int id, unsigned int mask, int bankLimit) {
    if (isSinglePin(id)) return mask <= 1;
    return id == kBankId && mask <= static_cast<unsigned int>(bankLimit);
}

// A value to set under a mask: a pin's is one of its two values, the bank's
// at most the limit. Called after maskAllowed, so id is a pin or the bank.
bool valueAllowed(unsigned int id, unsigned int value, int first, int second, int bankLimit) {
    if (isSinglePin(id)) return value == static_cast<unsigned int>(first) || value == static_cast<unsigned int>(second);
    return value <= static_cast<unsigned int>(bankLimit);
}

Json gpioParam(const char* method, const char* func, unsigned int id) {
    return Json{{key::kFunc, func}, {key::kMethod, method}, {"id", id}};
}

// Getter mapping: 1 and the output from the reply's member (0 when it is
// missing); anything else 0 with the output untouched.
int gpioGetter(const Json& reply, const char* member, unsigned int* output) {
    int result = kFailure;
    if (!replyResult(reply, &result) || result != kSuccess) return kFailure;
    const Json& param = reply.at(key::kParam);
    unsigned int value = 0;
    if (auto it = param.find(member); it != param.end()) {
        if (!it->is_number()) return kFailure;
        try {
            value = number<uint32_t>(*it);
        } catch (const Json::exception&) {
            return kFailure;
        }
    }
    *output = value;
    return kSuccess;
}

int gpioSetter(const Json& reply) {
    int result = kFailure;
    return replyResult(reply, &result) && result == kSuccess ? kSuccess : kFailure;
}

}  // namespace

int TeskPipeClient::GPIOGetDirection(unsigned int id, unsigned int bitMask, unsigned int* direction) {
    if (!direction || !maskAllowed(id, bitMask, groupMaskLimit_)) return kInvalidArgument;
    Json param = gpioParam("get", "direction", id);
    param["bitmask"] = bitMask;
    return gpioGetter(Request(kGpio, std::move(param)), "direction", direction);
}

int TeskPipeClient::GPIOGetDirection(unsigned int id, unsigned int* direction) {
    if (!direction || !idAllowed(id)) return kInvalidArgument;
    return gpioGetter(Request(kGpio, gpioParam("get", "direction", id)), "direction", direction);
}

int TeskPipeClient::GPIOSetDirection(unsigned int id, unsigned int bitMask, unsigned int direction) {
    if (!maskAllowed(id, bitMask, groupMaskLimit_) ||
        !valueAllowed(id, direction, singlePinDirectionFirst_, singlePinDirectionSecond_, groupMaskLimit_))
        return kInvalidArgument;
    Json param = gpioParam("set", "direction", id);
    param["bitmask"] = bitMask;
    param["direction"] = direction;
    return gpioSetter(Request(kGpio, std::move(param)));
}

int TeskPipeClient::GPIOSetDirection(unsigned int id, unsigned int direction) {
    if (!idAllowed(id)) return kInvalidArgument;
    Json param = gpioParam("set", "direction", id);
    param["direction"] = direction;
    return gpioSetter(Request(kGpio, std::move(param)));
}

int TeskPipeClient::GPIOGetLevel(unsigned int id, unsigned int bitMask, unsigned int* level) {
    if (!level || !maskAllowed(id, bitMask, groupMaskLimit_)) return kInvalidArgument;
    Json param = gpioParam("get", "level", id);
    param["bitmask"] = bitMask;
    return gpioGetter(Request(kGpio, std::move(param)), "level", level);
}

int TeskPipeClient::GPIOGetLevel(unsigned int id, unsigned int* level) {
    if (!level || !idAllowed(id)) return kInvalidArgument;
    return gpioGetter(Request(kGpio, gpioParam("get", "level", id)), "level", level);
}

int TeskPipeClient::GPIOSetLevel(unsigned int id, unsigned int bitMask, unsigned int level) {
    if (!maskAllowed(id, bitMask, groupMaskLimit_) ||
        !valueAllowed(id, level, singlePinLevelFirst_, singlePinLevelSecond_, groupMaskLimit_))
        return kInvalidArgument;
    Json param = gpioParam("set", "level", id);
    param["bitmask"] = bitMask;
    param["level"] = level;
    return gpioSetter(Request(kGpio, std::move(param)));
}

int TeskPipeClient::GPIOSetLevel(unsigned int id, unsigned int level) {
    if (!idAllowed(id)) return kInvalidArgument;
    Json param = gpioParam("set", "level", id);
    param["level"] = level;
    return gpioSetter(Request(kGpio, std::move(param)));
}

int TeskPipeClient::GPIOQueryId(unsigned int id, unsigned int* inputs, unsigned int* outputs) {
    if (!inputs || !outputs) return kInvalidArgument;
    Json reply = Request(kGpio, gpioParam("get", "directioncaps", id));
    // Both or neither: the first is written only once the second is read.
    unsigned int in = 0;
    if (gpioGetter(reply, "inputs", &in) != kSuccess) return kFailure;
    if (gpioGetter(reply, "outputs", outputs) != kSuccess) return kFailure;
    *inputs = in;
    return kSuccess;
}

int TeskPipeClient::GPIOExportSysNode() {
    return gpioSetter(Request(kGpio, Json{{key::kFunc, "sysnode"}, {key::kMethod, "export"}}));
}
