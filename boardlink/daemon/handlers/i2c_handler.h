// The "i2c" handler, written against any manager with TeskCHwIoManager's
// I2C operations so tests can serve it answers no emulated board gives.
// boardlinkd runs it on its manager (ProcessI2CReq).
//
// "param": "func" "i2c", "method" "buscap", "probe", "access" or "raw",
// "bus", "addr", "cmdbcnt", "writebcnt", "readbcnt" and "wbuffer" (one
// number a byte; only its low eight bits count). A transfer's reply always
// has "rbuffer": the "readbcnt" bytes read on 1, [] otherwise.
//
// Two refusals of its own, each -1 with the bus untouched: a read count
// above what one reply carries (kMaxI2cReadCount), and a write count above
// the elements "wbuffer" has (never read past the list).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "handlers/handler.h"

namespace boardlink::daemon {

namespace i2c_detail {

// The first `count` elements of "wbuffer" as bytes; false when the list is
// shorter. A list that is no array, or an element that is no
// number, throws (the error reply).
inline bool writeBytes(const Json& list, uint32_t count, std::vector<unsigned char>* bytes) {
    if (!list.is_array()) throw Json::type_error::create(302, "wbuffer must be an array", &list);
    if (count > list.size()) return false;
    // At least one byte: a buffer, never a null pointer, even for no data.
    bytes->assign(std::max<uint32_t>(count, 1), 0);
    for (uint32_t i = 0; i < count; ++i)
        (*bytes)[i] = static_cast<unsigned char>(protocol::number<uint32_t>(list[i]) & 0xFFu);
    return true;
}

}  // namespace i2c_detail

template <class Manager>
Json i2cReply(const Json& param, Manager& manager) {
    using namespace protocol;
    Json reply = startReply(category::kI2c);
    if (!param.contains(key::kMethod) || !param.contains(key::kFunc)) return reply;
    const std::string method = stringOrEmpty(param, key::kMethod);
    const std::string func = stringOrEmpty(param, key::kFunc);
    int result = kFailure;
    Json out = Json::object();

    auto has = [&](const char* member) { return param.contains(member); };
    // The bus travels as a signed number and goes on bit for bit.
    auto bus = [&] { return static_cast<int>(number<uint32_t>(param.at("bus"))); };
    auto value = [&](const char* member) { return number<uint32_t>(param.at(member)); };

    // "access" and "raw": the buffers, the call, and "rbuffer".
    auto transfer = [&](auto call) {
        const int busNr = bus();
        const uint32_t address = value("addr");
        const uint32_t writeCount = value("writebcnt");
        std::vector<unsigned char> written;
        const bool listLongEnough = i2c_detail::writeBytes(param.at("wbuffer"), writeCount, &written);
        const uint32_t readCount = value("readbcnt");
        Json read = Json::array();
        if (!listLongEnough || readCount > kMaxI2cReadCount) {
            result = kInvalidArgument;
        } else {
            std::vector<unsigned char> buffer(std::max<uint32_t>(readCount, 1), 0);
            result = call(busNr, address, writeCount, written.data(), readCount, buffer.data());
            if (result == kSuccess)
                for (uint32_t i = 0; i < readCount; ++i) read.push_back(buffer[i]);
        }
        out["rbuffer"] = std::move(read);
    };

    if (func == "i2c") {
        if (method == "buscap") {
            if (has("bus")) {
                unsigned int maxBlockLength = 0;
                result = manager.I2CGetBusCap(bus(), &maxBlockLength);
                if (result == kSuccess) out["maxblklen"] = maxBlockLength;
            }
        } else if (method == "probe") {
            if (has("bus") && has("addr")) {
                const int busNr = bus();
                result = manager.I2CProbeDevice(busNr, value("addr"));
            }
        } else if (method == "access") {
            if (has("bus") && has("addr") && has("cmdbcnt") && has("wbuffer") && has("writebcnt") && has("readbcnt")) {
                const uint32_t commandCount = value("cmdbcnt");
                transfer([&](int b, unsigned int a, unsigned int w, unsigned char* wb, unsigned int r,
                             unsigned char* rb) { return manager.I2CAccess(b, a, w, wb, commandCount, r, rb); });
            }
        } else if (method == "raw") {
            if (has("bus") && has("addr") && has("writebcnt") && has("wbuffer") && has("readbcnt")) {
                transfer([&](int b, unsigned int a, unsigned int w, unsigned char* wb, unsigned int r,
                             unsigned char* rb) { return manager.I2CAccessRaw(b, a, w, wb, r, rb); });
            }
        }
    }

    out[key::kFunc] = func;
    out[key::kMethod] = method;
    out[key::kResult] = result;
    reply[key::kParam] = std::move(out);
    return reply;
}

}  // namespace boardlink::daemon
