// TeskPipeClient's I2C methods over a scripted transport: the transfer rule,
// the requests' bytes and how replies land in the caller's buffers, which
// are exactly as large as the counts (the sanitizer sees any overrun).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_workdir.h"
#include "scripted_client_test.h"

namespace {

using boardlink::protocol::Json;
using boardlink::testing::ScriptedClient;
namespace protocol = boardlink::protocol;

constexpr const char* kI2c = "i2c";

// A heap buffer of exactly `size` bytes, each 0x78 at first.
struct Bytes {
    explicit Bytes(size_t size) : data(new unsigned char[size]), size(size) { std::fill_n(data.get(), size, 0x78); }
    std::vector<unsigned char> contents() const { return {data.get(), data.get() + size}; }
    std::unique_ptr<unsigned char[]> data;
    size_t size;
};

class I2cClient : public boardlink::testing::ScriptedClientTest {
protected:
    std::string lastParam() { return protocol::dump(c().script->lastRequest()->at("param")); }
};

TEST_F(I2cClient, TransferRule) {
    struct Case {
        unsigned int writeCount;
        bool writeBuffer;
        unsigned int readCount;
        bool readBuffer;
        bool sent;
    };
    const Case cases[] = {
        {0, false, 0, false, false}, {0, true, 0, true, false},  // nothing to move
        {2, false, 0, false, false}, {0, false, 2, false, false},  // counts without buffers
        {1, false, 0, false, false}, {0, false, 1, false, false},  // a count of 1 too
        {1, false, 1, true, false},  {1, true, 1, false, false},   //
        {1, true, 0, false, true},   {0, false, 1, true, true},    //
        {3, true, 2, true, true},    {1996, true, 0, false, true},  // the largest write a request carries
        {1997, true, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.writeCount << (k.writeBuffer ? "" : " null") << ", " << k.readCount
                                          << (k.readBuffer ? "" : " null"));
        Bytes w(k.writeCount), r(k.readCount);
        for (bool raw : {true, false}) {
            const size_t before = c().sent();
            c().reply({{"rbuffer", Json::array()}, {"result", 1}}, kI2c);
            const int result =
                raw ? c()->I2CAccessRaw(1, 0x50, k.writeCount, k.writeBuffer ? w.data.get() : nullptr, k.readCount,
                                        k.readBuffer ? r.data.get() : nullptr)
                    : c()->I2CAccess(1, 0x50, k.writeCount, k.writeBuffer ? w.data.get() : nullptr, 1, k.readCount,
                                     k.readBuffer ? r.data.get() : nullptr);
            EXPECT_EQ(result, k.sent ? 1 : -1) << (raw ? "raw" : "access");
            EXPECT_EQ(c().sent(), before + (k.sent ? 1 : 0)) << (raw ? "raw" : "access");
            c().script->replies.clear();
        }
    }
}

TEST_F(I2cClient, RequestsAndReplies) {
    // A read without a write: "wbuffer" [], the bytes to the buffer's front.
    Bytes read(2);
    c().reply({{"rbuffer", {18, 52}}, {"result", 1}}, kI2c);
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 0, nullptr, 2, read.data.get()), 1);
    EXPECT_EQ(lastParam(), R"({"addr":80,"bus":1,"func":"i2c","method":"raw","readbcnt":2,"wbuffer":[],"writebcnt":0})");
    EXPECT_EQ(read.contents(), (std::vector<unsigned char>{18, 52}));

    unsigned char command[3] = {0x10, 0xff, 0x00};
    c().reply({{"result", 1}}, kI2c);
    EXPECT_EQ(c()->I2CAccess(-1, 0x50, 3, command, 1, 0, nullptr), 1);
    EXPECT_EQ(lastParam(),
              R"({"addr":80,"bus":-1,"cmdbcnt":1,"func":"i2c","method":"access","readbcnt":0,"wbuffer":[16,255,0],"writebcnt":3})");

    // Never more than the read count, whatever the reply carries; nothing
    // on any other result or on a list that is not all bytes.
    Bytes three(3);
    c().reply({{"rbuffer", {1, 2, 3, 4, 5}}, {"result", 1}}, kI2c);
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 1, command, 3, three.data.get()), 1);
    EXPECT_EQ(three.contents(), (std::vector<unsigned char>{1, 2, 3}));
    Bytes untouched(2);
    c().reply({{"rbuffer", Json::array()}, {"result", 0}}, kI2c);
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 1, command, 2, untouched.data.get()), 0);
    c().reply({{"rbuffer", {1, 2}}, {"result", -2}}, kI2c);
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 1, command, 2, untouched.data.get()), -2);
    c().reply({{"rbuffer", {1, "2"}}, {"result", 1}}, kI2c);
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 1, command, 2, untouched.data.get()), 0);
    c().noReply();
    EXPECT_EQ(c()->I2CAccessRaw(1, 0x50, 1, command, 2, untouched.data.get()), 0);
    EXPECT_EQ(untouched.contents(), (std::vector<unsigned char>{0x78, 0x78}));
}

TEST_F(I2cClient, BusCapabilityAndProbe) {
    EXPECT_EQ(c()->I2CGetBusCap(1, nullptr), -1);
    EXPECT_EQ(c().sent(), 0u);
    unsigned int length = 7;
    c().reply({{"maxblklen", 512}, {"result", -2}}, kI2c);
    EXPECT_EQ(c()->I2CGetBusCap(1, &length), -2);
    EXPECT_EQ(length, 7u);
    c().reply({{"maxblklen", 512}, {"result", 1}}, kI2c);
    EXPECT_EQ(c()->I2CGetBusCap(1, &length), 1);
    EXPECT_EQ(lastParam(), R"({"bus":1,"func":"i2c","method":"buscap"})");
    EXPECT_EQ(length, 512u);
    // Sent unchecked; the daemon's -1 comes back as it is.
    c().reply({{"result", -1}}, kI2c);
    EXPECT_EQ(c()->I2CProbeDevice(70000, 0x50), -1);
    EXPECT_EQ(lastParam(), R"({"addr":80,"bus":70000,"func":"i2c","method":"probe"})");
}

}  // namespace
