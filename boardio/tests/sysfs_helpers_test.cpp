/*
 * Checks the small sysfs and timing helpers against an emulated file tree: reading and writing an
 * attribute, finding a node by name pattern or by attribute value, testing for a device, and
 * measuring or waiting out short times. The fixture prepares one demo device folder, and each test
 * adds the nodes it needs. Searches and writes return 0 or an errno value, while an attribute that
 * gives no text reads as null. Several cases pin behaviour that callers might not expect, such as
 * cut-off paths and dropped characters.
 */
#include "core/sysfs_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "board_fixture.h"

namespace {

using emu::testing::BoardTest;

// The text from sysfs_read_attr belongs to the caller and is released with free, not delete.
struct Freed {
    void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Freed>;

class SysfsHelpers : public BoardTest {
protected:
    // The base set-up comes first because the folder is created on the board it prepares.
    void SetUp() override {
        BoardTest::SetUp();
        board().mkdirs(dir);
    }
    std::string read(const char* attr) {
        Text t(boardio::sysfs_read_attr(dir, attr));
        // Null becomes a visible marker, so no text at all is not confused with an empty string.
        return t ? std::string(t.get()) : std::string("<null>");
    }
    const char* dir = "/sys/devices/platform/demo";
};

TEST_F(SysfsHelpers, ReadsTheFirstLineWithoutItsLastCharacter) {
    struct Case {
        std::string content;
        std::string expected;
    };
    // The last character goes whatever it is: "abc" without a newline loses its c. Of 200
    // characters 126 remain, which is 127 read and one dropped.
    const Case cases[] = {
        {"it5125\n", "it5125"},
        {"abc", "ab"},
        {"", "<null>"},
        {"first\nsecond\n", "first"},
        {std::string(200, 'x'), std::string(126, 'x')},
    };
    for (const auto& c : cases) {
        board().writeFile(std::string(dir) + "/attr", c.content);
        EXPECT_EQ(read("attr"), c.expected) << "content of size " << c.content.size();
    }
    EXPECT_EQ(read("missing"), "<null>");
}

TEST_F(SysfsHelpers, WritesDecimalWithoutNewlineAndNeverCreates) {
    board().writeFile(std::string(dir) + "/pwm1", "0\n");
    EXPECT_EQ(boardio::sysfs_write_attr(dir, "pwm1", 255), 0);
    // The old text is replaced as a whole; the later "-7" likewise leaves no digit of "255"
    // behind.
    EXPECT_EQ(board().readFile(std::string(dir) + "/pwm1"), "255");
    EXPECT_EQ(boardio::sysfs_write_attr(dir, "pwm1", -7), 0);
    EXPECT_EQ(board().readFile(std::string(dir) + "/pwm1"), "-7");
    EXPECT_EQ(boardio::sysfs_write_attr("/sys/devices/none", "pwm1", 1), ENOENT);
    EXPECT_EQ(boardio::sysfs_write_attr(dir, "not_there", 1), ENOENT);
    EXPECT_FALSE(board().exists(std::string(dir) + "/not_there"));
}

TEST_F(SysfsHelpers, FindsNodesByPatternInListingOrder) {
    // hwmon2 is made before hwmon1, so finding hwmon1 shows that listing order decides, not
    // creation order.
    board().mkdirs("/sys/class/hwmon/hwmon2");
    board().mkdirs("/sys/class/hwmon/hwmon1");
    board().mkdirs("/sys/class/hwmon/other");
    char out[256] = "untouched";
    EXPECT_EQ(boardio::findNodeByPattern("/sys/class/hwmon", "hwmon*", out, sizeof out), 0);
    EXPECT_STREQ(out, "/sys/class/hwmon/hwmon1");
    // "." is an entry too, as readdir lists it.
    EXPECT_EQ(boardio::findNodeByPattern("/sys/class/hwmon", ".*", out, sizeof out), 0);
    EXPECT_STREQ(out, "/sys/class/hwmon/.");
    EXPECT_EQ(boardio::findNodeByPattern("/sys/class/hwmon", "gpio*", out, sizeof out), 2);
    EXPECT_EQ(boardio::findNodeByPattern("/sys/class/none", "*", out, sizeof out), 2);
    // Twelve bytes hold "/sys/class/" and the terminator. The path is cut without an error, so a
    // caller has to supply a buffer that is large enough.
    char small[12];
    EXPECT_EQ(boardio::findNodeByPattern("/sys/class/hwmon", "hwmon*", small, sizeof small), 0);
    EXPECT_STREQ(small, "/sys/class/");
}

TEST_F(SysfsHelpers, FindsTheNodeWhoseAttributeMatchesFollowingLinks) {
    emu::addHwmon(board(), "/sys/devices/platform/nct6116d.2576", 0, "nct6116");
    emu::addHwmon(board(), "/sys/devices/platform/it5125", 1, "it5125");
    char out[256] = "untouched";
    EXPECT_EQ(boardio::findSysNode("/sys/class/hwmon", "name", "it5125", out, sizeof out), 0);
    EXPECT_STREQ(out, "/sys/class/hwmon/hwmon1");
    // The hit above filled the buffer, so the marker is put back before checking that a miss
    // writes nothing. "it512" is only a prefix of the name, and the whole value has to match.
    std::strcpy(out, "untouched");
    EXPECT_EQ(boardio::findSysNode("/sys/class/hwmon", "name", "it512", out, sizeof out), 2);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(boardio::findSysNode("/sys/class/none", "name", "it5125", out, sizeof out), 2);
}

TEST_F(SysfsHelpers, DeviceExistenceCountsDanglingLinks) {
    // The target is not created: the link itself counts as the device.
    board().symlink("/sys/devices/gone", "/sys/class/gpio/gpiochip0");
    EXPECT_TRUE(boardio::isDeviceExist("/sys/class/gpio/gpiochip0"));
    EXPECT_TRUE(boardio::isDeviceExist(dir));
    EXPECT_FALSE(boardio::isDeviceExist("/sys/class/gpio/gpiochip8"));
}

TEST(TimingHelpers, PowerAndMicrosecondDifferences) {
    EXPECT_EQ(boardio::pow(2, 10), 1024.0);
    EXPECT_EQ(boardio::pow(2, 0), 1.0);
    // A negative exponent gives 1, not a fraction.
    EXPECT_EQ(boardio::pow(2, -3), 1.0);
    // 2.1 s less 1.9 s is 200000 us, with a borrow from the seconds. The 1999 ns cases show
    // rounding toward zero in both directions.
    EXPECT_EQ(boardio::diff_in_us({1, 900000000}, {2, 100000000}), 200000);
    EXPECT_EQ(boardio::diff_in_us({5, 0}, {5, 1999}), 1);
    EXPECT_EQ(boardio::diff_in_us({5, 1999}, {5, 0}), -1);
}

TEST(TimingHelpers, BusyWaitsReturnOneAndLastAtLeastTheTime) {
    EXPECT_EQ(boardio::delayMicroSeconds(0), 1);
    EXPECT_EQ(boardio::delayMicroSeconds(-5), 1);
    timespec a{}, b{};
    clock_gettime(CLOCK_MONOTONIC, &a);
    EXPECT_EQ(boardio::delayMilliSeconds(2), 1);
    clock_gettime(CLOCK_MONOTONIC, &b);
    // Only the lower bound is checked, since the scheduler may stretch the wait by any amount.
    EXPECT_GE(boardio::diff_in_us(a, b), 2000);
}

}  // namespace
