// Board information: the "boardinfo" requests. Every request carries
// "method" "get", "func" the operation and "type" a sensor name or a word
// the daemon only echoes.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

#include "pipe_client.h"

using namespace boardlink::protocol;

namespace {

Json boardInfoParam(const char* func, const char* type) {
    Json param = Json::object();
    param[key::kFunc] = func;
    param[key::kMethod] = "get";
    param[key::kType] = type;
    return param;
}

// The member when the reply's "param" has it as a JSON number.
const Json* numberMember(const Json& param, const char* member) {
    // The result points into param, so the JSON it came from must stay alive while it is used;
    // callers keep the reply in a local for that.
    auto it = param.find(member);
    return it != param.end() && it->is_number() ? &*it : nullptr;
}

// Copies a list into a caller's buffer of `capacity` bytes: at most
// capacity - 1 characters and a terminating zero; nothing into none.
void copyList(const Json& param, const char* member, char* buffer, unsigned int capacity) {
    auto it = param.find(member);
    // The capacity test has to come before the subtraction below: 0 - 1 on an unsigned value would
    // wrap to a huge limit.
    if (it == param.end() || !it->is_string() || capacity == 0) return;
    const std::string& text = it->get_ref<const std::string&>();
    // With capacity 5 and "1,2,3,4", four characters are copied and the buffer holds "1,2," plus
    // the zero.
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

// False covers a failed request, a result other than success and a missing value as well as a
// plain "no", so a caller cannot tell them apart. The value must be a JSON boolean; a number 1
// does not count.
bool TeskPipeClient::IsModelSupported() {
    Json reply = Request(category::kBoardInfo, boardInfoParam("modelsupported", "deviceinfo"));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return false;
    const Json& param = ParamOf(reply);
    auto value = param.find("value");
    return value != param.end() && value->is_boolean() && value->get<bool>();
}

// The id is turned into a sensor name first, so an unknown id or a null output is refused before a
// request is made. Results other than success all become kFailure and leave *value as it was.
int TeskPipeClient::HwmGetTemperature(int id, float* value) {
    const char* name = sensorName(kTemperatureSensors, id);
    if (!name || !value) return kInvalidArgument;
    Json reply = Request(category::kBoardInfo, boardInfoParam("temperature", name));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    // A successful reply without a numeric "value" still counts as success and reads as 0.
    const Json* v = numberMember(ParamOf(reply), "value");
    *value = v ? number<float>(*v) : 0.0f;
    return kSuccess;
}

// Follows the same steps as HwmGetTemperature, with the fan sensor table and a whole number as the
// result.
int TeskPipeClient::HwmGetFanSpeed(int id, int* value) {
    const char* name = sensorName(kFanSensors, id);
    if (!name || !value) return kInvalidArgument;
    Json reply = Request(category::kBoardInfo, boardInfoParam("fanspeed", name));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json* v = numberMember(ParamOf(reply), "value");
    *value = v ? number<int32_t>(*v) : 0;
    return kSuccess;
}

// Looks the id up in the voltage table, so the same id number may name another sensor here than in
// the temperature or fan calls.
int TeskPipeClient::HwmGetVoltage(int id, float* value) {
    const char* name = sensorName(kVoltageSensors, id);
    if (!name || !value) return kInvalidArgument;
    Json reply = Request(category::kBoardInfo, boardInfoParam("voltage", name));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    const Json* v = numberMember(ParamOf(reply), "value");
    *value = v ? number<float>(*v) : 0.0f;
    return kSuccess;
}

// Shared body of the three group calls. The two lengths work both ways: on entry they are the
// buffer sizes in bytes, on return the sizes the daemon reported. A caller that uses them again
// must set them to its real buffer sizes first. Both buffers must be non-null even when their
// length is 0.
int TeskPipeClient::GroupRequest(const char* func, const char* type, char* idList, char* nameList,
                                 unsigned int* idLength, unsigned int* nameLength) {
    if (!idList || !nameList || !idLength || !nameLength) return kInvalidArgument;
    // Saved now because *idLength and *nameLength are overwritten at the end, while the copies
    // must be bounded by the caller's own sizes.
    const unsigned int idCapacity = *idLength;
    const unsigned int nameCapacity = *nameLength;
    Json param = boardInfoParam(func, type);
    param["idlength"] = idCapacity;
    param["namelength"] = nameCapacity;
    Json reply = Request(category::kBoardInfo, std::move(param));
    int result = kFailure;
    // Without a usable result nothing is written, neither lists nor lengths.
    if (!ResultOf(reply, &result)) return kFailure;
    const Json& out = ParamOf(reply);
    if (result == kSuccess) {
        copyList(out, "idlist", idList, idCapacity);
        copyList(out, "namelist", nameList, nameCapacity);
    }
    // The sizes come back whatever the result: after -4 they are what the
    // lists need.
    if (const Json* n = numberMember(out, "idlength")) *idLength = static_cast<unsigned int>(number<int32_t>(*n));
    if (const Json* n = numberMember(out, "namelength")) *nameLength = static_cast<unsigned int>(number<int32_t>(*n));
    // Any other daemon result is folded into kFailure, so a caller learns of a short buffer by
    // comparing the returned lengths with those it passed.
    return result == kSuccess ? kSuccess : kFailure;
}

// The first word picks the operation and the second goes out as "type"; the checks, the copying
// and the meaning of the lengths are GroupRequest's, as for the two calls below.
int TeskPipeClient::HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                                unsigned int* nameLength) {
    return GroupRequest("voltagegroup", "voltage", idList, nameList, idLength, nameLength);
}

int TeskPipeClient::HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                    unsigned int* nameLength) {
    return GroupRequest("temperaturegroup", "temperature", idList, nameList, idLength, nameLength);
}

int TeskPipeClient::HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                                 unsigned int* nameLength) {
    return GroupRequest("fanspeedgroup", "fanspeed", idList, nameList, idLength, nameLength);
}

// Unlike the sensor readings, a success without a numeric "product" leaves *product untouched
// rather than setting 0, so the caller should give it a starting value.
int TeskPipeClient::GetDeviceProductInfo(int* product) {
    if (!product) return kInvalidArgument;
    Json reply = Request(category::kBoardInfo, boardInfoParam("productinfo", "productinfo"));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    if (const Json* v = numberMember(ParamOf(reply), "product")) *product = number<int32_t>(*v);
    return kSuccess;
}

int TeskPipeClient::GetGpioPinType(int* pinType) {
    if (!pinType) return kInvalidArgument;
    // Built here rather than through Request so that the complete message can be logged before it
    // is sent.
    Json message = GenerateReuqestMessage(category::kBoardInfo, boardInfoParam("pintype", "pintype"));
    // The level is tested first so that the message is turned into text only when it will be
    // logged. This has to happen before SendRequest, which is given the message by move.
    if (logger_->should_log(spdlog::level::debug))
        logger_->debug("send GetGpioPinType request {}", dumpReplacing(message));
    Json reply = SendRequest(std::move(message));
    int result = kFailure;
    if (!ResultOf(reply, &result) || result != kSuccess) return kFailure;
    // As with the product number, a missing "pintype" keeps the caller's value and the call still
    // succeeds.
    if (const Json* v = numberMember(ParamOf(reply), "pintype")) *pinType = number<int32_t>(*v);
    return kSuccess;
}
