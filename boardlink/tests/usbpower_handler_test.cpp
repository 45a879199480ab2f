// The "usbpower" handler on a manager of an emulated board with USB power
// switches (KBE-16A: switches 0..4, ports USB1..USB4 behind 0..3): which row
// each request selects, what the switches do and when, and the requests
// refused before a switch moves.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/usb_power.h"
#include "handlers/usbpower_handler.h"
#include "manager_test_support.h"

namespace {

using boardlink::daemon::usbPowerReply;
using boardlink::protocol::Json;
using emu::UsbPowerWrite;
namespace protocol = boardlink::protocol;

constexpr long long kMs = 1000000;

class UsbPowerHandler : public ::testing::Test {
protected:
    void SetUp() override {
        board().setVirtualSleep(true);
        manager_ = std::make_unique<TeskCHwIoManager>();
        ASSERT_TRUE(manager_->isModelSupported());
    }
    const emu::Board& board() const { return board_.board(); }
    std::string ask(Json param) {
        param["func"] = "usbpower";
        return protocol::dump(usbPowerReply(param, *manager_).at("param"));
    }
    std::vector<UsbPowerWrite> writes() const { return emu::usbPowerWrites(board()); }
    std::string switchFile(int nr) const {
        return board().readFile(std::string(emu::kUsbPowerDir) + "/usb_power_switch" + std::to_string(nr)).value_or("?");
    }

    boardmgr_test::ManagerBoard board_{16};
    std::unique_ptr<TeskCHwIoManager> manager_;
};

TEST_F(UsbPowerHandler, GetRowsInTableOrder) {
    EXPECT_EQ(ask({{"method", "get"}, {"switchnr", 1}, {"bufsize", 64}}),
              R"({"func":"usbpower","method":"get","result":1,"usbportnamelist":"USB2"})");
    // "bufsize" decides before "group".
    EXPECT_EQ(ask({{"method", "get"}, {"switchnr", 3}, {"group", "group"}}),
              R"({"func":"usbpower","isenable":true,"method":"get","result":1})");
    // The value of "group" is not read.
    const std::string group = R"({"func":"usbpower","method":"get","result":1,"switchbyte":15})";
    EXPECT_EQ(ask({{"method", "get"}, {"group", "group"}}), group);
    EXPECT_EQ(ask({{"method", "get"}, {"group", 1}}), group);
    EXPECT_EQ(ask({{"method", "get"}, {"swsupport", nullptr}}),
              R"({"func":"usbpower","method":"get","result":1,"support":15})");
    EXPECT_EQ(ask({{"method", "get"}, {"usbportname", "USB3"}}),
              R"({"func":"usbpower","method":"get","result":1,"switchnr":2})");
    EXPECT_EQ(ask({{"method", "get"}, {"usbportname", "USB9"}}), R"({"func":"usbpower","method":"get","result":0})");
    EXPECT_EQ(ask({{"method", "get"}}), R"({"func":"usbpower","method":"get","result":0})");
    EXPECT_TRUE(writes().empty());
}

TEST_F(UsbPowerHandler, PortNameBuffer) {
    // No room: -4 and no list.
    EXPECT_EQ(ask({{"method", "get"}, {"switchnr", 1}, {"bufsize", 0}}),
              R"({"func":"usbpower","method":"get","result":-4})");
    // Any size is served from a buffer of at most 4096 bytes.
    EXPECT_EQ(ask({{"method", "get"}, {"switchnr", 1}, {"bufsize", INT_MAX}}),
              R"({"func":"usbpower","method":"get","result":1,"usbportnamelist":"USB2"})");
    // A negative size fails the handling (the error reply).
    EXPECT_THROW(ask({{"method", "get"}, {"switchnr", 1}, {"bufsize", -1}}), std::length_error);
}

TEST_F(UsbPowerHandler, SetWithoutEnableSwitchesOff) {
    EXPECT_EQ(ask({{"method", "set"}, {"switchnr", 3}}), R"({"func":"usbpower","method":"set","result":1})");
    EXPECT_EQ(ask({{"method", "set"}, {"switchnr", 2}, {"enable", true}}),
              R"({"func":"usbpower","method":"set","result":1})");
    EXPECT_EQ(writes(), (std::vector<UsbPowerWrite>{{3, 0}, {2, 1}}));
    EXPECT_EQ(switchFile(3), "0\n");
    EXPECT_THROW(ask({{"method", "set"}, {"switchnr", 2}, {"enable", 1}}), Json::type_error);
    EXPECT_EQ(writes().size(), 2u);
}

TEST_F(UsbPowerHandler, RefreshWaitsOnlyTheIntervalItWasGiven) {
    // No "interval": switches 1 and 2 off, then on, with no wait between.
    EXPECT_EQ(ask({{"method", "refresh"}, {"switchbyte", 6}}), R"({"func":"usbpower","method":"refresh","result":1})");
    const auto w = writes();
    const auto at = emu::usbPowerWriteTimes(board());
    ASSERT_EQ(w.size(), at.size());
    std::vector<UsbPowerWrite> ofOneAndTwo;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i].switchNr == 1 || w[i].switchNr == 2) ofOneAndTwo.push_back(w[i]);
        EXPECT_EQ(at[i], 0) << "write " << i;
    }
    ASSERT_EQ(ofOneAndTwo.size(), 4u);
    EXPECT_EQ(ofOneAndTwo[0].value + ofOneAndTwo[1].value, 0);
    EXPECT_EQ(ofOneAndTwo[2].value + ofOneAndTwo[3].value, 2);

    // The longest wait served, on the board's clock.
    EXPECT_EQ(ask({{"method", "refresh"}, {"switchnr", 2}, {"interval", 10000}}),
              R"({"func":"usbpower","method":"refresh","result":1})");
    EXPECT_EQ(board().clockOffsetNs(), 10000 * kMs);
}

TEST_F(UsbPowerHandler, RefreshIntervalsOutOfRangeAreRefusedUnswitched) {
    const std::string refused = R"({"func":"usbpower","method":"refresh","result":-1})";
    for (int interval : {-1, 10001, 1000000, INT_MAX}) {
        SCOPED_TRACE(interval);
        EXPECT_EQ(ask({{"method", "refresh"}, {"switchnr", 2}, {"interval", interval}}), refused);
        EXPECT_EQ(ask({{"method", "refresh"}, {"switchbyte", 6}, {"interval", interval}}), refused);
    }
    // A switch the manager does not know: its own -1.
    EXPECT_EQ(ask({{"method", "refresh"}, {"switchnr", 12}, {"interval", 500}}), refused);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(board().clockOffsetNs(), 0);
}

}  // namespace
