/*
 * Drives the emulated GPIO class through plain file reads and writes, as a program would use
 * sysfs. Writes to export and unexport make and remove a line's folder, and writes to direction
 * and value change its state. A refused write returns the errno value itself as a positive number,
 * which the tests compare directly.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "emu/gpio_chips.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

class GpioClass : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "vordan-gpio"; }
};

TEST_F(GpioClass, ChipEntriesLinkIntoFoldersCarryingTheChipName) {
    auto link = platform::host().readlink("/sys/class/gpio/gpiochip8");
    ASSERT_TRUE(link);
    EXPECT_NE(link->find("gpio-nct6116d"), std::string::npos);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpiochip8/base"), "8\n");
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpiochip8/ngpio"), "16\n");
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpiochip0/ngpio"), "8\n");
}

TEST_F(GpioClass, ExportMakesTheLineInsideItsChipsFolder) {
    EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio9"));
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/export", "9"), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio9/direction"), "in\n");
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio9/value"), "0\n");
    auto link = platform::host().readlink("/sys/class/gpio/gpio9");
    ASSERT_TRUE(link);
    EXPECT_NE(link->find("gpio-nct6116d"), std::string::npos);
    // Once more, and a line no chip has: refused as by the kernel.
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/export", "9"), EBUSY);
    // The second chip starts at 8 and has 16 lines, so its last is 23 and 24 is the first number
    // past it.
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/export", "24"), EINVAL);
    // Only the export that worked left an event; the repeated one and the one out of range left
    // none.
    EXPECT_EQ(board().events(), (std::vector<std::string>{"gpio-export 9"}));
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/unexport", "9"), 0);
    EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio9"));
}

TEST_F(GpioClass, DirectionAndValueBehaveAsTheKernels) {
    emu::addGpioLine(board(), 3, "out", 1);
    // Writing "out" also drives the line low, even when it is already an output: the 1 it was
    // added with reads back as 0.
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/direction", "out"), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio3/value"), "0\n");
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/value", "1"), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio3/value"), "1\n");
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/direction", "sideways"), EINVAL);
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/direction", "in"), 0);
    // An input's value cannot be written, so this gives EPERM until the direction changes.
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/value", "0"), EPERM);
    // "high" makes the line an output and sets it to 1 in one write, yet direction then reads
    // "out".
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio3/direction", "high"), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio3/direction"), "out\n");
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio3/value"), "1\n");
    EXPECT_EQ(platform::writeFile("/sys/class/gpio/gpio4/value", "1"), ENOENT);
}

}  // namespace
