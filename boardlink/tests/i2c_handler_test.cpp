// The "i2c" handler on a manager of an emulated board with a register-file
// device at 0x50 on bus 1: the bytes that reach the bus, and the requests
// refused before the bus is touched.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/i2c_bus.h"
#include "handlers/i2c_handler.h"
#include "manager_test_support.h"

namespace {

using boardlink::daemon::i2cReply;
using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;
using Log = std::vector<std::string>;

class I2cHandler : public ::testing::Test {
protected:
    void SetUp() override {
        board().setVirtualSleep(true);
        emu::i2c::addAdapter(board(), 1, emu::i2c::kPlainAdapter);
        emu::i2c::addDevice(board(), 1, 0x50);
        emu::i2c::setRegisters(board(), 1, 0x50, 0x10, {0x12, 0x34});
        manager_ = std::make_unique<TeskCHwIoManager>();
        ASSERT_TRUE(manager_->isModelSupported());
    }
    const emu::Board& board() const { return board_.board(); }
    // The reply's "param", compact.
    std::string ask(const Json& param) { return protocol::dump(i2cReply(param, *manager_).at("param")); }
    static Json raw(Json wbuffer, unsigned int writeCount, unsigned int readCount, unsigned int address = 0x50) {
        return {{"addr", address},      {"bus", 1},           {"func", "i2c"}, {"method", "raw"},
                {"readbcnt", readCount}, {"wbuffer", wbuffer}, {"writebcnt", writeCount}};
    }
    Log bus() const { return emu::i2c::transactions(board(), 1); }
    std::vector<uint8_t> registers(unsigned from, size_t count) const {
        return emu::i2c::registers(board(), 1, 0x50, from, count);
    }

    boardmgr_test::ManagerBoard board_{3};
    std::unique_ptr<TeskCHwIoManager> manager_;
};

TEST_F(I2cHandler, RawTransferByteForByte) {
    EXPECT_EQ(ask(raw({16}, 1, 2)), R"({"func":"i2c","method":"raw","rbuffer":[18,52],"result":1})");
    EXPECT_EQ(bus(), (Log{"i2c 0x50 write 10", "i2c 0x50 read 2 -> 12 34"}));
}

TEST_F(I2cHandler, WriteBufferElementsKeepTheirLowByteAndOnlyTheCountIsWritten) {
    EXPECT_EQ(ask(raw({32, 300}, 2, 0)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":1})");
    EXPECT_EQ(registers(0x20, 1), std::vector<uint8_t>{44});
    // Three elements, a count of two.
    EXPECT_EQ(ask(raw({48, 1, 2}, 2, 0)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":1})");
    EXPECT_EQ(registers(0x30, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(bus(), (Log{"i2c 0x50 write 20 2c", "i2c 0x50 write 30 01"}));
}

TEST_F(I2cHandler, AccessReadsTheCountAndAFailedTransferGivesAnEmptyList) {
    // EAPI counts: a read count of 3 moves two bytes; the third stays 0.
    Json access{{"addr", 0x50}, {"bus", 1},      {"cmdbcnt", 1},  {"func", "i2c"},
                {"method", "access"}, {"readbcnt", 3}, {"wbuffer", {16, 0}}, {"writebcnt", 2}};
    EXPECT_EQ(ask(access), R"({"func":"i2c","method":"access","rbuffer":[18,52,0],"result":1})");
    // No device at 0x51: the manager's result, no bytes.
    EXPECT_EQ(ask(raw({16}, 1, 2, 0x51)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":0})");
    EXPECT_EQ(bus().back(), "i2c 0x51 write 10 -> nack");
}

TEST_F(I2cHandler, RefusedBeforeTheBus) {
    // More than one reply carries, or more bytes than the list has.
    EXPECT_EQ(ask(raw({16}, 1, 100000)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":-1})");
    EXPECT_EQ(ask(raw({16}, 1, 2018)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":-1})");
    EXPECT_EQ(ask(raw({16, 1}, 3, 0)), R"({"func":"i2c","method":"raw","rbuffer":[],"result":-1})");
    // A member missing: nothing runs, no "rbuffer".
    Json noCommandCount = raw({16}, 1, 2);
    noCommandCount["method"] = "access";
    EXPECT_EQ(ask(noCommandCount), R"({"func":"i2c","method":"access","result":0})");
    EXPECT_EQ(ask({{"func", "i2c"}, {"method", "probe"}, {"bus", 1}}), R"({"func":"i2c","method":"probe","result":0})");
    EXPECT_EQ(bus(), Log{});
    // Wrong kinds fail the handling (the error reply).
    EXPECT_THROW(ask(raw("16", 1, 0)), Json::type_error);
    EXPECT_THROW(ask(raw({"16"}, 1, 0)), Json::type_error);
    EXPECT_EQ(bus(), Log{});

    // The largest read a reply carries goes through.
    Json reply = i2cReply(raw({0}, 1, 2017), *manager_).at("param");
    EXPECT_EQ(reply.at("result"), 1);
    EXPECT_EQ(reply.at("rbuffer").size(), 2017u);
}

}  // namespace
