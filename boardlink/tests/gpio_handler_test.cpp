// The "gpio" handler on managers of emulated boards of the three pin types:
// which form of each operation runs, and what the board's pins show after
// every accepted and every refused set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "emu/fwsetup.h"
#include "handlers/gpio_handler.h"
#include "manager_test_support.h"

namespace {

using boardlink::daemon::gpioReply;
using boardlink::protocol::Json;

constexpr unsigned int kBank = 0x10000;

struct PinBoard {
    int model;
    int pinType;
    unsigned int outputPin;  // a pin id that takes levels
    int outputLine;          // its kernel line
};

class GpioHandler : public ::testing::TestWithParam<PinBoard> {
protected:
    void SetUp() override {
        board_ = std::make_unique<boardmgr_test::ManagerBoard>(GetParam().model);
        board().setVirtualSleep(true);
        // The default board's extension header works as GPIO: 24 bank pins.
        if (GetParam().pinType == 0) emu::fwsetup::setOption(board(), "LPTToGPIOMode", 1);
        manager_ = std::make_unique<TeskCHwIoManager>();
        int pinType = -1;
        ASSERT_EQ(manager_->GetGpioPinType(&pinType), 1);
        ASSERT_EQ(pinType, GetParam().pinType);
        ASSERT_EQ(ask({{"func", "sysnode"}, {"method", "export"}}).at("result"), 1);
    }
    void TearDown() override {
        manager_.reset();
        board_.reset();
    }
    const emu::Board& board() const { return board_->board(); }
    // The reply's "param".
    Json ask(const Json& param) { return gpioReply(param, *manager_).at("param"); }
    // "direction value" of every line the board exported.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (int n = 0; n < 24; ++n) {
            const std::string dir = "/sys/class/gpio/gpio" + std::to_string(n) + "/";
            auto d = board().readFile(dir + "direction"), v = board().readFile(dir + "value");
            if (d && v) out.push_back(std::to_string(n) + " " + d->substr(0, d->find('\n')) + " " + v->substr(0, 1));
        }
        return out;
    }

    std::unique_ptr<boardmgr_test::ManagerBoard> board_;
    std::unique_ptr<TeskCHwIoManager> manager_;
};

TEST_P(GpioHandler, AcceptedSetsShowOnThePinsAndRefusedOnesChangeNothing) {
    const PinBoard& p = GetParam();
    std::vector<std::string> before = lines();
    ASSERT_FALSE(before.empty());
    const std::string line = "/sys/class/gpio/gpio" + std::to_string(p.outputLine) + "/";

    // Levels: the three-argument form, then the two-argument one.
    if (p.pinType == 0) {
        ASSERT_EQ(ask({{"func", "direction"}, {"method", "set"}, {"id", p.outputPin}, {"bitmask", 1}, {"direction", 0}})
                      .at("result"),
                  1);
        EXPECT_EQ(board().readFile(line + "direction").value_or(""), "out\n");
    }
    EXPECT_EQ(ask({{"func", "level"}, {"method", "set"}, {"id", p.outputPin}, {"bitmask", 1}, {"level", 1}}),
              (Json{{"func", "level"}, {"method", "set"}, {"result", 1}}));
    EXPECT_EQ(board().readFile(line + "value").value_or(""), "1\n");
    EXPECT_EQ(ask({{"func", "level"}, {"method", "set"}, {"id", p.outputPin}, {"level", 0}}).at("result"), 1);
    EXPECT_EQ(board().readFile(line + "value").value_or(""), "0\n");
    Json read = ask({{"func", "level"}, {"method", "get"}, {"id", p.outputPin}});
    EXPECT_EQ(read, (Json{{"func", "level"}, {"level", 0}, {"method", "get"}, {"result", 1}}));

    // No value, or no id: nothing runs.
    before = lines();
    EXPECT_EQ(ask({{"func", "direction"}, {"method", "set"}, {"id", p.outputPin}, {"bitmask", 1}}).at("result"), 0);
    EXPECT_EQ(ask({{"func", "level"}, {"method", "set"}, {"bitmask", 1}, {"level", 1}}).at("result"), 0);
    EXPECT_EQ(lines(), before);

    // The bank's directions without a mask: the mask the pin type gives on
    // a default board; fixed directions elsewhere, no pin touched.
    Json bank = ask({{"func", "direction"}, {"method", "set"}, {"id", kBank}, {"direction", 255}});
    if (p.pinType == 0) {
        EXPECT_EQ(bank.at("result"), 1);
        const std::vector<std::string> after = lines();
        ASSERT_EQ(after.size(), 24u);
        for (int n = 0; n < 24; ++n)
            EXPECT_EQ(after[n].substr(0, after[n].rfind(' ')), std::to_string(n) + (n < 8 ? " in" : " out"));
    } else {
        EXPECT_EQ(bank.at("result"), -2);
        EXPECT_EQ(lines(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(PinTypes, GpioHandler,
                         ::testing::Values(PinBoard{28, 0, 5, 5}, PinBoard{14, 1, 64, 0}, PinBoard{37, 2, 65, 1}),
                         [](const auto& info) { return "model" + std::to_string(info.param.model); });

}  // namespace
