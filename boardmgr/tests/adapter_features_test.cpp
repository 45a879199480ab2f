// Feature support, product class, pin type, the stored-settings
// pass-throughs and the GPIO parameter rules of the adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "emu/fwsetup.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

// (result, answer) of a function-support query.
std::pair<int, bool> support(CHwIoAdapter& adapter, int code) {
    bool supported = true;
    int r = adapter.GetFunctionSupport(code, &supported);
    return {r, supported};
}

int exactly(const std::vector<std::string>& messages, const std::string& text) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

TEST(FunctionSupport, ModelTableFeatures) {
    struct Case {
        int model;
        std::vector<std::pair<int, bool>> answers;  // code, supported
    };
    const Case cases[] = {
        // Everything the table can say yes to.
        {16, {{1, true}, {2, true}, {3, true}, {4, true}, {6, true}}},
        // No hardware monitor, watchdog or power schedule.
        {36, {{1, false}, {2, false}, {3, false}, {4, true}}},
        // No I2C, no buzzer.
        {35, {{6, false}, {10, false}}},
        // No GPIO.
        {34, {{4, false}}},
    };
    for (const auto& c : cases) {
        ManagerBoard b(c.model);
        CHwIoAdapter adapter;
        for (auto [code, expected] : c.answers)
            EXPECT_EQ(support(adapter, code), std::make_pair(1, expected)) << "model " << c.model << " code " << code;
    }
}

TEST(FunctionSupport, UnknownCodesAreAnsweredNo) {
    ManagerBoard b(5);
    CHwIoAdapter adapter;
    for (int code : {0, -1, 11, 1000}) EXPECT_EQ(support(adapter, code), std::make_pair(1, false)) << code;
    EXPECT_EQ(adapter.GetFunctionSupport(1, nullptr), -1);
}

TEST(FunctionSupport, FanControlNeedsAReadableModeAndAPresentFan) {
    {
        // The firmware has no fan mode option: the mode cannot be read.
        ManagerBoard b(5);
        emu::fwsetup::addFanOptions(b.board());
        emu::fwsetup::removeOption(b.board(), "TESKFanMode");
        CHwIoAdapter adapter;
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, false));
    }
    {
        ManagerBoard b(5);
        emu::fwsetup::addFanOptions(b.board());
        CHwIoAdapter adapter;
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, true));
    }
    {
        // The model has no fan control, whatever the firmware offers: the
        // firmware is not asked.
        ManagerBoard b(1);
        emu::fwsetup::addFanOptions(b.board());
        CHwIoAdapter adapter;
        b.board().clearToolCalls();
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, false));
        EXPECT_TRUE(b.board().toolCalls().empty());
    }
}

// Each way the fan mode read can fail is answered no, never yes or an error,
// and asked again; once read, the mode counts as readable: a yes is kept and
// asks the firmware nothing (its read would wait for other users' whole
// firmware operations), whatever fails after.
TEST(FunctionSupport, FanControlIsNoWhileTheModeCannotBeReadAndAKeptYesOnceItWas) {
    namespace fw = emu::fwsetup;
    struct Case {
        const char* what;
        void (*fail)(const emu::Board&);
    };
    const Case cases[] = {
        {"no success marker", [](const emu::Board& b) { fw::injectFailure(b, fw::Failure::NoMarker, "TESKFanMode"); }},
        {"the tool exits 1", [](const emu::Board& b) { fw::injectFailure(b, fw::Failure::NonZeroExit, "TESKFanMode"); }},
        {"the tool cannot start", [](const emu::Board& b) { fw::injectFailure(b, fw::Failure::NotStarted); }},
        {"the option is missing", [](const emu::Board& b) { fw::removeOption(b, "TESKFanMode"); }},
    };
    for (const auto& c : cases) {
        ManagerBoard b(5);
        fw::addFanOptions(b.board());
        const long long mode = fw::optionValue(b.board(), "TESKFanMode").value_or(0);
        c.fail(b.board());
        CHwIoAdapter adapter;  // its set-up's read fails too
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, false)) << c.what;
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, false)) << c.what;
        fw::clearFailures(b.board());
        fw::setOption(b.board(), "TESKFanMode", mode);
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, true)) << c.what << ": a no was kept";
        c.fail(b.board());
        b.board().clearToolCalls();
        EXPECT_EQ(support(adapter, 5), std::make_pair(1, true)) << c.what;
        EXPECT_TRUE(b.board().toolCalls().empty()) << c.what << ": a kept yes asked the firmware";
    }
}

TEST(FunctionSupport, UsbPowerFollowsTheSupportedSwitches) {
    ManagerBoard b(34);  // no USB power switches
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.usbSwitchBitmap(), 0);
    EXPECT_EQ(support(adapter, 7), std::make_pair(1, false));
}

TEST(FunctionSupport, SleepFollowsTheKernel) {
    ManagerBoard b(16);
    CHwIoAdapter adapter;
    EXPECT_EQ(support(adapter, 8), std::make_pair(1, false));  // nothing to read
    EXPECT_TRUE(b.logged("CHwIoAdapter", "Fail to GetSleepSupport."));
    b.board().writeFile("/sys/power/mem_sleep", "s2idle\n");
    EXPECT_EQ(support(adapter, 8), std::make_pair(1, false));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetSleepSupport(unsupported)"));
    b.board().writeFile("/sys/power/mem_sleep", "s2idle [deep]\n");
    EXPECT_EQ(support(adapter, 8), std::make_pair(1, true));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetSleepSupport(supported)"));
}

TEST(FunctionSupport, ExtendedIoIsAskedOnceAndOnlyOnBoardsThatCanHaveIt) {
    {
        // GPIO access type 2: no, without asking libboardio.
        ManagerBoard b(5);
        CHwIoAdapter adapter;
        EXPECT_EQ(adapter.extIoFlag(), -1);
        EXPECT_EQ(support(adapter, 9), std::make_pair(1, false));
        EXPECT_EQ(adapter.extIoFlag(), 0);
        EXPECT_EQ(exactly(b.messagesOf("CHwIoAdapter"), "GetGpioExtIoSupportByVORDAN"), 0);
    }
    {
        // Access type 4: asked once; the answer (here: none) is kept.
        ManagerBoard b(28);
        CHwIoAdapter adapter;
        EXPECT_EQ(support(adapter, 9), std::make_pair(1, false));
        EXPECT_EQ(support(adapter, 9), std::make_pair(1, false));
        EXPECT_EQ(adapter.extIoFlag(), 0);
        EXPECT_EQ(exactly(b.messagesOf("CHwIoAdapter"), "GetGpioExtIoSupportByVORDAN"), 1);
    }
}

// A second user's first question while the first one's query still runs
// (the tool slow): answered from the board, not "no" from a query that has
// not answered yet. That no hid the extension pages for its program's run,
// and the GPIO rules narrowed to the expander's pins meanwhile.
TEST(FunctionSupport, ExtendedIoAskedWhileItsFirstQueryRunsIsNotAnsweredNo) {
    ManagerBoard b(28);  // access type 4
    emu::fwsetup::setOption(b.board(), "LPTToGPIOMode", 1);
    CHwIoAdapter adapter;
    b.board().clearToolCalls();
    emu::fwsetup::setToolDelay(b.board(), std::chrono::milliseconds(1500));
    auto queryStarted = [&] {
        for (const auto& call : b.board().toolCalls())
            for (const auto& word : call)
                if (word.find("LPTToGPIOMode") != std::string::npos) return true;
        return false;
    };
    std::pair<int, bool> first{-9, false};
    std::thread asker([&] { first = support(adapter, 9); });
    for (int i = 0; i < 3000 && !queryStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(queryStarted()) << "the first question never ran the tool";
    const auto second = support(adapter, 9);
    asker.join();
    EXPECT_EQ(first, std::make_pair(1, true));
    EXPECT_EQ(second, std::make_pair(1, true));
    EXPECT_EQ(adapter.extIoFlag(), 1);
}

TEST(ProductInfo, ClassByModelAndFirmware) {
    struct Case {
        const char* profile;
        const char* biosVersion;  // nullptr: the profile's
        int product;
    };
    const Case cases[] = {
        {"model-34", nullptr, 3},       // the Kyb mini PC's firmware
        {"model-34", "5.19.1.0\n", 1},  // model 34 board with other firmware
        {"model-16", nullptr, 2},       // any other identified board
        {"model-unidentified", nullptr, 3},
    };
    for (const auto& c : cases) {
        ManagerBoard b(c.profile);
        if (c.biosVersion) b.board().writeFile("/sys/class/dmi/id/bios_version", c.biosVersion);
        CHwIoAdapter adapter;
        int product = -7;
        EXPECT_EQ(adapter.GetProductInfo(&product), 1) << c.profile;
        EXPECT_EQ(product, c.product) << c.profile;
        EXPECT_TRUE(b.logged("CHwIoAdapter", "GetProductInfo(product=" + std::to_string(c.product) + ")"));
    }
}

TEST(ProductInfo, NullOutputsGiveMinusOne) {
    ManagerBoard b(14);
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.GetProductInfo(nullptr), -1);
    EXPECT_EQ(adapter.GetGpioPinType(nullptr), -1);
    int pinType = -7;
    EXPECT_EQ(adapter.GetGpioPinType(&pinType), 1);
    EXPECT_EQ(pinType, 1);  // model 14 has DIO pins
}

TEST(StoredSettings, AnyLibraryAnswerButZeroCountsAsStored) {
    ManagerBoard b(16);
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.WDTSetConfigData(1, 10, 60, 20), 1);
    int on = 0, delay = 0, reset = 0, clear = 0;
    EXPECT_EQ(adapter.WDTGetConfigData(&on, &delay, &reset, &clear), 1);
    EXPECT_EQ(std::vector<int>({on, delay, reset, clear}), std::vector<int>({1, 10, 60, 20}));
    // A null output is libboardio's -1, which the pass-through folds into 1.
    EXPECT_EQ(adapter.WDTGetConfigData(nullptr, &delay, &reset, &clear), 1);
    EXPECT_EQ(adapter.GPIOSetConfigData(1, 0x3, 0x1), 1);
    int dirs = 0, levels = 0, disable = 0;
    EXPECT_EQ(adapter.GPIOGetConfigData(&on, &dirs, &levels, &disable), 1);
    EXPECT_EQ(std::vector<int>({on, dirs, levels}), std::vector<int>({1, 0x3, 0x1}));
}

// The GPIO rules by pin type (Get: IsGetParamAvailable, Set: IsSetParamAvailable).
struct RuleCase {
    unsigned int id, mask, value;
    bool isLevel;
    int get, set;
};

void checkRules(CHwIoAdapter& adapter, const std::vector<RuleCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " mask " + std::to_string(c.mask) + " value " +
                     std::to_string(c.value) + (c.isLevel ? " level" : " direction"));
        EXPECT_EQ(adapter.IsGetParamAvailable(c.id, c.mask), c.get);
        EXPECT_EQ(adapter.IsSetParamAvailable(c.id, c.mask, c.value, c.isLevel), c.set);
    }
}

constexpr unsigned int kBank = 0x10000;

TEST(GpioRules, DefaultPinTypeEightPins) {
    ManagerBoard b(36);  // default pin type, Super I/O GPIO (access type 1)
    CHwIoAdapter adapter;
    checkRules(adapter, {
                            {0, 0, 1, false, 1, 1},
                            {7, 0, 0, true, 1, 1},
                            {8, 0, 0, true, -1, -1},
                            {48, 0, 0, true, -1, -1},
                            {kBank, 0xff, 0xff, false, 1, 1},
                            {kBank, 0x1ff, 0, false, -1, -1},
                            {kBank, 0xff, 0x100, true, 1, -1},
                        });
}

TEST(GpioRules, ExtendedIoWidensTheDefaultPinsUntilKnownAbsent) {
    ManagerBoard b(28);  // access type 4
    CHwIoAdapter adapter;
    const std::vector<RuleCase> wide = {
        {23, 0, 1, false, 1, 1},
        {24, 0, 1, false, -1, -1},
        {kBank, 0xffffff, 0xffffff, true, 1, 1},
        {kBank, 0x1000000, 0, true, -1, -1},
    };
    checkRules(adapter, wide);  // not known yet counts as present
    int begin = -1, end = -1;
    adapter.QueryBankIdInterval(&begin, &end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(0, 24));

    bool supported = true;
    ASSERT_EQ(adapter.GetFunctionSupport(9, &supported), 1);
    ASSERT_FALSE(supported);
    checkRules(adapter, {
                            {7, 0, 1, false, 1, 1},
                            {8, 0, 1, false, -1, -1},
                            {kBank, 0xffffff, 0xff, true, -1, -1},
                            {kBank, 0xff, 0xff, true, 1, 1},
                        });
    adapter.QueryBankIdInterval(&begin, &end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(0, 8));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "idbegin = 0, idend = 8"));
}

TEST(GpioRules, DioPinsTakeLevelsOnly) {
    ManagerBoard b(14);  // GPIO_PIN_TYPE_DIO
    CHwIoAdapter adapter;
    checkRules(adapter, {
                            {48, 0, 1, true, 1, -1},  // an input pin: readable, not settable
                            {51, 0, 1, true, 1, -1},
                            {52, 0, 1, true, -1, -1},
                            {64, 1, 1, false, 1, -1},  // no direction changes
                            {64, 1, 1, true, 1, 1},
                            {67, 1, 0, true, 1, 1},
                            {68, 1, 0, true, -1, -1},
                            {0, 1, 0, true, -1, -1},
                            {kBank, 0xf, 0xf, true, 1, 1},
                            {kBank, 0xf, 0x10, true, 1, -1},
                            {kBank, 0x1f, 0x1, true, 1, -1},
                            {kBank, 0xf, 0xf, false, 1, -1},
                            {kBank, 0x1ff, 0, true, -1, -1},
                        });
    int begin = -1, end = -1;
    adapter.QueryBankIdInterval(&begin, &end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(0, 8));
}

TEST(GpioRules, Dio16PinsTakeLevelsOnly) {
    ManagerBoard b(37);  // GPIO_PIN_TYPE_DIO16
    CHwIoAdapter adapter;
    checkRules(adapter, {
                            {55, 0, 1, true, 1, -1},
                            {56, 0, 1, true, -1, -1},
                            {71, 1, 1, true, 1, 1},
                            {71, 1, 1, false, 1, -1},
                            {72, 1, 1, true, -1, -1},
                            {kBank, 0xffff, 0xff, true, 1, -1},
                            {kBank, 0xff, 0xff, true, 1, 1},
                            {kBank, 0x1ffff, 0, true, -1, -1},
                        });
    int begin = -1, end = -1;
    adapter.QueryBankIdInterval(&begin, &end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(0, 16));
}

TEST(GpioRules, Model2WalksItsOwnBankPositions) {
    ManagerBoard b(2);
    CHwIoAdapter adapter;
    int begin = -1, end = -1;
    adapter.QueryBankIdInterval(&begin, &end);
    EXPECT_EQ(std::make_pair(begin, end), std::make_pair(9, 14));
    // Its valid bank mask still stops at 0xff.
    EXPECT_EQ(adapter.IsGetParamAvailable(kBank, 0xff), 1);
    EXPECT_EQ(adapter.IsGetParamAvailable(kBank, 0x3e00), -1);
    EXPECT_EQ(adapter.IsGetParamAvailable(8, 0), -1);
}

}  // namespace
