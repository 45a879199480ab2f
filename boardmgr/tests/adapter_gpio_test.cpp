// The adapter's GPIO pin operations on emulated boards: single pins and the
// bank id with masks on a default and a DIO board, the capability table, and
// what a failing or throwing pin does to a bank operation.
#include <gtest/gtest.h>

#include <string>

#include "adapter/hw_io_adapter.h"
#include "emu/gpio_chips.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;
using boardmgr_test::PoisonedBoardLock;

constexpr unsigned int kBank = 0x10000;

std::string line(const ManagerBoard& b, int gpio, const char* attr) {
    std::string text = b.board().readFile("/sys/class/gpio/gpio" + std::to_string(gpio) + "/" + attr).value_or("?");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}
std::string direction(const ManagerBoard& b, int gpio) { return line(b, gpio, "direction"); }
std::string value(const ManagerBoard& b, int gpio) { return line(b, gpio, "value"); }

// Model 36: default pin type, eight Super I/O lines 0..7.
class DefaultBoardGpio : public ::testing::Test {
protected:
    void SetUp() override {
        // Lines 0 and 2 inputs, 1 and 3 outputs; 1 high.
        emu::addGpioLine(b.board(), 0, "in", 0);
        emu::addGpioLine(b.board(), 1, "out", 1);
        emu::addGpioLine(b.board(), 2, "in", 1);
        emu::addGpioLine(b.board(), 3, "out", 0);
        for (int n = 4; n < 8; ++n) emu::addGpioLine(b.board(), n, "out", 0);
    }
    ManagerBoard b{36};
    CHwIoAdapter adapter;
};

TEST_F(DefaultBoardGpio, BankReadsCollectOnlyTheMaskedPins) {
    unsigned int d = 0xdead;
    EXPECT_EQ(adapter.GPIOGetDirection(kBank, 0x3, &d), 1);
    EXPECT_EQ(d, 0x1u);  // GPIO 0 input, GPIO 1 output
    EXPECT_EQ(adapter.GPIOGetDirection(kBank, 0xff, &d), 1);
    EXPECT_EQ(d, 0x5u);
    unsigned int l = 0xdead;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0x6, &l), 1);
    EXPECT_EQ(l, 0x6u);
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0x4, &l), 1);
    EXPECT_EQ(l, 0x4u);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GPIOGetLevel level = 4"));
    // Masks beyond the eight pins are refused.
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0x100, &l), -1);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "IsGetParamAvailable parameter is not valid."));
}

TEST_F(DefaultBoardGpio, BankWritesChangeOnlyTheMaskedPins) {
    EXPECT_EQ(adapter.GPIOSetDirection(kBank, 0x5, 0x4), 1);
    EXPECT_EQ(direction(b, 0), "out");
    EXPECT_EQ(direction(b, 1), "out");  // not in the mask
    EXPECT_EQ(direction(b, 2), "in");
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0x9, 0x8), 1);
    EXPECT_EQ(value(b, 0), "0");
    EXPECT_EQ(value(b, 1), "1");  // not in the mask
    EXPECT_EQ(value(b, 3), "1");
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0x100, 0), -1);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "IsSetParamAvailable parameter is not valid."));
}

TEST_F(DefaultBoardGpio, EmptyBankMaskTouchesNoPinAndGivesZero) {
    b.clearLog();
    EXPECT_EQ(adapter.GPIOSetDirection(kBank, 0, 0), 0);
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0, 0), 0);
    EXPECT_FALSE(b.logged("CHwIoAdapter", "GPIOSetDirection GP"));
    EXPECT_FALSE(b.logged("CHwIoAdapter", "GPIOSetLevel GP"));
    unsigned int l = 0xdead;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0, &l), 1);
    EXPECT_EQ(l, 0u);
}

TEST_F(DefaultBoardGpio, SinglePins) {
    unsigned int v = 7;
    EXPECT_EQ(adapter.GPIOGetDirection(2, 1, &v), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(adapter.GPIOGetLevel(1, 1, &v), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(adapter.GPIOSetDirection(0, 1, 0), 1);
    EXPECT_EQ(direction(b, 0), "out");
    EXPECT_EQ(adapter.GPIOSetLevel(3, 1, 1), 1);
    EXPECT_EQ(value(b, 3), "1");
    // Only the value 1 means high (or input).
    EXPECT_EQ(adapter.GPIOSetLevel(3, 1, 2), 1);
    EXPECT_EQ(value(b, 3), "0");
    EXPECT_EQ(adapter.GPIOSetDirection(0, 1, 2), 1);
    EXPECT_EQ(direction(b, 0), "out");
    // Ids the board does not have.
    EXPECT_EQ(adapter.GPIOQueryId(48), -2);
    EXPECT_EQ(adapter.GPIOGetLevel(8, 1, &v), -1);
    EXPECT_EQ(adapter.GPIOGetLevel(48, 1, &v), -1);
    // A read without an output is refused, not a crash.
    EXPECT_EQ(adapter.GPIOGetLevel(1, 1, nullptr), -1);
    EXPECT_EQ(adapter.GPIOGetDirection(kBank, 0xff, nullptr), -1);
}

TEST_F(DefaultBoardGpio, FailingPinStopsTheBankWalkAndLeavesTheOutput) {
    b.board().remove("/sys/class/gpio/gpio2");
    unsigned int l = 0xdead;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0xff, &l), -2);
    EXPECT_EQ(l, 0xdeadu);
    // A setter stops at its first failing pin (here pin 3: storing the pins'
    // state afterwards cannot read pin 2); the pin stays changed, the next
    // is not reached.
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0x18, 0x18), 0);
    EXPECT_EQ(value(b, 3), "1");
    EXPECT_EQ(value(b, 4), "0");
}

TEST_F(DefaultBoardGpio, ExceptionsStayInTheAdapterAndNeverReadAsSuccess) {
    PoisonedBoardLock poisoned;
    unsigned int l = 0xdead;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0xff, &l), 0);
    EXPECT_EQ(l, 0xdeadu);
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0xff, 0xff), 0);
    EXPECT_EQ(adapter.GPIOSetDirection(1, 1, 1), 0);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GPIOGetLevel Failed : "));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GPIOSetLevel Failed : "));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GPIOSetDirection Failed : "));
    EXPECT_EQ(value(b, 0), "0");
}

// Model 14: DIO pin type; inputs 48..51 and outputs 64..67.
TEST(DioBoardGpio, BankLevelsAndFixedDirections) {
    ManagerBoard b(14);
    for (int n = 0; n < 4; ++n) emu::addGpioLine(b.board(), n, "out", 0);
    for (int n = 4; n < 8; ++n) emu::addGpioLine(b.board(), n, "in", n == 5);
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0x3, 0x1), 1);
    EXPECT_EQ(value(b, 0), "1");
    EXPECT_EQ(value(b, 1), "0");
    unsigned int l = 0;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0xff, &l), 1);
    EXPECT_EQ(l, 0x21u);
    unsigned int d = 0;
    EXPECT_EQ(adapter.GPIOGetDirection(kBank, 0xff, &d), 1);
    EXPECT_EQ(d, 0xf0u);
    // Single ids: 64 is GPIO 0, 49 is GPIO 5.
    EXPECT_EQ(adapter.GPIOSetLevel(64, 1, 0), 1);
    EXPECT_EQ(value(b, 0), "0");
    EXPECT_EQ(adapter.GPIOGetLevel(49, 1, &l), 1);
    EXPECT_EQ(l, 1u);
    // Directions are fixed; inputs and the upper outputs take no level.
    EXPECT_EQ(adapter.GPIOSetDirection(64, 1, 1), -1);
    EXPECT_EQ(adapter.GPIOSetDirection(kBank, 0x1, 0x1), -1);
    EXPECT_EQ(adapter.GPIOSetLevel(48, 1, 1), -1);
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0x10, 0x10), -1);
    EXPECT_EQ(direction(b, 0), "out");
}

// Model 2: bank positions 9..13 lie beyond the 0xff a bank mask may hold.
TEST(Model2Gpio, BankPositionsOutOfTheMasksReach) {
    ManagerBoard b(2);
    CHwIoAdapter adapter;
    unsigned int l = 0xdead;
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0xff, &l), 1);
    EXPECT_EQ(l, 0u);
    EXPECT_EQ(adapter.GPIOSetLevel(kBank, 0xff, 0), 0);
    EXPECT_EQ(adapter.GPIOGetLevel(kBank, 0x1ff, &l), -1);
    EXPECT_EQ(adapter.GPIOGetLevel(8, 1, &l), -1);
    EXPECT_EQ(adapter.GPIOGetLevel(13, 1, &l), -1);
}

TEST(GpioBoards, NoUsableGpio) {
    ManagerBoard b(34);  // access type 5
    CHwIoAdapter adapter;
    unsigned int v = 7;
    EXPECT_EQ(adapter.GPIOGetLevel(0, 1, &v), -2);
    EXPECT_EQ(adapter.GPIOSetDirection(kBank, 1, 1), -2);
    EXPECT_EQ(adapter.GPIOGetGpioIdCaps(0, &v, &v), -2);
    EXPECT_EQ(v, 7u);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GPIO is not supported."));
}

TEST(GpioBoards, PinCapabilityTable) {
    struct Case {
        int model;
        unsigned int id;
        int result;
        unsigned int inputs, outputs;
    };
    const Case cases[] = {
        {36, 0, 1, 1, 1},   {36, 7, 1, 1, 1},   {36, kBank, 1, 0xff, 0xff},
        {36, 8, -1, 9, 9},  {36, 48, -1, 9, 9}, {14, 48, 1, 1, 0},
        {14, 51, 1, 1, 0},  {14, 64, 1, 0, 1},  {14, 67, 1, 0, 1},
        {14, 52, -1, 9, 9}, {14, 68, -1, 9, 9}, {14, kBank, 1, 0xf0, 0x0f},
        {14, 0, -1, 9, 9},  {2, 7, 1, 1, 0},    {2, kBank, 1, 0x1ff, 0x3e00},
    };
    for (const auto& c : cases) {
        ManagerBoard b(c.model);
        CHwIoAdapter adapter;
        unsigned int in = 9, out = 9;
        EXPECT_EQ(adapter.GPIOGetGpioIdCaps(c.id, &in, &out), c.result) << c.model << " id " << c.id;
        EXPECT_EQ(in, c.inputs) << c.model << " id " << c.id;
        EXPECT_EQ(out, c.outputs) << c.model << " id " << c.id;
    }
}

TEST(GpioBoards, ExportMakesTheLinesQueryable) {
    ManagerBoard b(36);
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.GPIOQueryId(5), -2);
    EXPECT_EQ(adapter.GPIOExportSysNode(), 1);
    EXPECT_EQ(adapter.GPIOQueryId(5), 1);
    EXPECT_EQ(adapter.GPIOQueryId(kBank), 1);
}

}  // namespace
