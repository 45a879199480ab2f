// I2C exports. Args: [bus] for the capability, [bus, addr] to probe,
// [bus, addr, writeCount, [bytes], commandCount, readCount] for _I2CAccess
// and [bus, addr, writeCount, [bytes], readCount] for _I2CAccessRaw. The
// write buffer holds exactly the bytes listed and the read buffer exactly
// readCount bytes, each 120 at first, reported as "rbuffer" (numbers);
// "null" may name "wbuffer" or "rbuffer". "maxblklen" starts at 77.
#include <algorithm>
#include <memory>

#include "boardlink/boardlink.h"
#include "calls/client_calls.h"

namespace conformance {
namespace {

bool passedNull(const Json& c, const char* name) {
    const Json nulls = c.value("null", Json::array());
    return std::find(nulls.begin(), nulls.end(), Json(name)) != nulls.end();
}

// Exactly as large as asked, so the sanitizer sees any access past it.
struct Bytes {
    std::unique_ptr<unsigned char[]> data;
    size_t size = 0;
    unsigned char* get() { return data.get(); }
};

Bytes writeBuffer(const Json& c) {
    if (passedNull(c, "wbuffer")) return {};
    const Json& list = c.at("args").at(3);
    Bytes b{std::unique_ptr<unsigned char[]>(new unsigned char[list.size()]), list.size()};
    for (size_t i = 0; i < list.size(); ++i) b.data[i] = list[i].get<unsigned char>();
    return b;
}

Bytes readBuffer(const Json& c, unsigned int readCount) {
    if (passedNull(c, "rbuffer")) return {};
    Bytes b{std::unique_ptr<unsigned char[]>(new unsigned char[readCount]), readCount};
    std::fill_n(b.data.get(), readCount, static_cast<unsigned char>(120));
    return b;
}

Json report(const Json& c, const Bytes& read) {
    Json out = Json::object();
    if (passedNull(c, "rbuffer")) return out;
    out["rbuffer"] = Json::array();
    for (size_t i = 0; i < read.size; ++i) out["rbuffer"].push_back(read.data[i]);
    return out;
}

[[maybe_unused]] const bool registered =
    (registerClientCalls({
         {"_I2CGetBusCap",
          [](const ClientApi& api, void* h, const Json& c) {
              Outputs out(c);
              unsigned int* length = out.unsignedInt("maxblklen", 77u);
              const int r = CONFORMANCE_EXPORT(api, _I2CGetBusCap)(h, arg<int>(c, 0), length);
              return ClientOutcome{r, out.report()};
          }},
         {"_I2CProbeDevice",
          [](const ClientApi& api, void* h, const Json& c) {
              return ClientOutcome{
                  CONFORMANCE_EXPORT(api, _I2CProbeDevice)(h, arg<int>(c, 0), arg<unsigned int>(c, 1)),
                  Json::object()};
          }},
         {"_I2CAccess",
          [](const ClientApi& api, void* h, const Json& c) {
              Bytes written = writeBuffer(c);
              const auto readCount = arg<unsigned int>(c, 5);
              Bytes read = readBuffer(c, readCount);
              const int r = CONFORMANCE_EXPORT(api, _I2CAccess)(h, arg<int>(c, 0), arg<unsigned int>(c, 1),
                                                                arg<unsigned int>(c, 2), written.get(),
                                                                arg<unsigned int>(c, 4), readCount, read.get());
              return ClientOutcome{r, report(c, read)};
          }},
         {"_I2CAccessRaw",
          [](const ClientApi& api, void* h, const Json& c) {
              Bytes written = writeBuffer(c);
              const auto readCount = arg<unsigned int>(c, 4);
              Bytes read = readBuffer(c, readCount);
              const int r = CONFORMANCE_EXPORT(api, _I2CAccessRaw)(h, arg<int>(c, 0), arg<unsigned int>(c, 1),
                                                                   arg<unsigned int>(c, 2), written.get(), readCount,
                                                                   read.get());
              return ClientOutcome{r, report(c, read)};
          }},
     }),
     true);

}  // namespace
}  // namespace conformance
