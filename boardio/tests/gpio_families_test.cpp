/*
 * Exercises the GPIO export, query, direction and level calls of EcGpio and SioGpio on an emulated
 * board, with one fixture for each board profile. A test exports the lines of a driver number
 * first, because a line without a node under /sys/class/gpio answers -2, and then reads or sets
 * single lines. Results are checked in the sysfs files, in the board's export events and in the
 * GPIO masks that a successful set stores in the configuration. For driver 4 the firmware's answer
 * decides whether 8 or 24 lines are exported and stored. The gpioflags values outlive a test, so
 * the common fixture resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "board_log_reader.h"
#include "config/config_store.h"
#include "core/cmutex.h"
#include "emu/fwsetup.h"
#include "emu/gpio_chips.h"
#include "gpio/ec_gpio.h"
#include "gpio/gpio_flags.h"
#include "gpio/sio_gpio.h"
#include "platform/files.h"

namespace {

using boardio::EcGpio;
using boardio::SioGpio;

class GpioTest : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        boardio::ResetConfigPathsForTesting();
        // The library clears this flag once StoreDisable is "Y" and does not set it again, so
        // without the reset later tests in the process would store nothing.
        boardio::gpioflags::bUpdateConfig = true;
        boardio::gpioflags::extGpioSupport = false;
        boardio::gpioflags::extGpioAnswered = false;
    }
    // What the firmware answers for "LPTToGPIOMode"; nullopt: the setup tool fails.
    void setLptMode(std::optional<int> mode) {
        // An injected failure would otherwise outlast a later mode, and tests do go from nullopt
        // to a mode on one board.
        emu::fwsetup::clearFailures(board());
        if (mode)
            emu::fwsetup::setOption(board(), "LPTToGPIOMode", *mode);
        else
            emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "LPTToGPIOMode");
    }
    // The extended driver's export as the back-end makes it: the firmware
    // asked first, then the lines exported by its answer.
    static int exportExtended() {
        // The return value is dropped on purpose of the sequence: a failed question still goes on
        // to the export, which then makes the expander's lines only.
        SioGpio::GpioGetExtIoSupportByVORDAN(nullptr);
        return SioGpio::GpioSetNodeExport(SioGpio::kExtendedDriver);
    }
    // Lines the class export made, in order.
    std::vector<int> exported() const {
        std::vector<int> lines;
        // rfind with position 0 matches only at the start of the event. The prefix is 12
        // characters long, so "gpio-export 23" gives 23.
        for (const auto& e : board().events())
            if (e.rfind("gpio-export ", 0) == 0) lines.push_back(std::stoi(e.substr(12)));
        return lines;
    }
    // Both ends are included: range(0, 7) has eight entries.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    std::string configXml() const { return board().readFile("/usr/lib/Brivanta/config.xml").value_or("<none>"); }
    struct Stored {
        // No test expects -9, so a field that ConfigGetGpioData leaves unwritten fails the
        // comparison.
        int switchOn = -9, directions = -9, levels = -9, storeDisable = -9;
    };
    Stored stored() const {
        Stored s;
        boardio::ConfigGetGpioData(&s.switchOn, &s.directions, &s.levels, &s.storeDisable);
        return s;
    }
    // ASSERT_EQ leaves only this helper when it fails; the calling test runs on. Tests export
    // again after this call before they look at bUpdateConfig.
    void setStoreDisable(const std::string& value) {
        const std::string names[] = {"StoreDisable"};
        const std::string values[] = {value};
        ASSERT_EQ(boardio::ConfigSetDataByTagName("GPIO", 1, names, values, nullptr), 1);
    }
};

class EcGpioTest : public GpioTest {
protected:
    std::string profile() const override { return "ec-gpio"; }
};

class SioGpioTest : public GpioTest {
protected:
    std::string profile() const override { return "sio-gpio"; }
};

class VordanGpioTest : public GpioTest {
protected:
    std::string profile() const override { return "vordan-gpio"; }
};

TEST_F(EcGpioTest, LinesAreUnsupportedUntilTheExportMadeThem) {
    bool flag = true;
    EXPECT_EQ(EcGpio::GpioQueryId(3, 3), -2);
    EXPECT_EQ(EcGpio::GpioGetDirection(3, &flag, 3), -2);
    EXPECT_EQ(EcGpio::GpioGetLevel(3, &flag, 3), -2);
    EXPECT_EQ(EcGpio::GpioSetLevel(3, true, 3), -2);
    EXPECT_EQ(EcGpio::GpioSetDirection(3, false, 3), -2);

    EXPECT_EQ(EcGpio::GpioSetNodeExport(3), 1);
    EXPECT_EQ(exported(), range(0, 7));
    EXPECT_EQ(EcGpio::GpioQueryId(3, 3), 1);
    EXPECT_EQ(EcGpio::GpioGetDirection(3, &flag, 3), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(EcGpio::GpioGetLevel(3, &flag, 3), 1);
    // The flag still holds true from the direction read, so false shows that GpioGetLevel wrote
    // it.
    EXPECT_FALSE(flag);
    // Output comes before the level, since sysfs refuses a value written to an input line.
    EXPECT_EQ(EcGpio::GpioSetDirection(3, false, 3), 1);
    EXPECT_EQ(EcGpio::GpioSetLevel(3, true, 3), 1);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio3/value"), "1\n");
    EXPECT_EQ(EcGpio::GpioQueryId(8, 3), -2);

    // Driver values the family does not serve, before any file is touched.
    for (int driver : {0, 1, 2, 4, 5}) {
        EXPECT_EQ(EcGpio::GpioQueryId(3, driver), -2) << driver;
        EXPECT_EQ(EcGpio::GpioGetLevel(3, &flag, driver), -2) << driver;
        EXPECT_EQ(EcGpio::GpioSetLevel(3, false, driver), -2) << driver;
        EXPECT_EQ(EcGpio::GpioSetNodeExport(driver), -2) << driver;
    }
    // The refusal works the other way too: gpio3 exists by now, but driver 3 is not one that
    // SioGpio serves.
    EXPECT_EQ(SioGpio::GpioQueryId(3, 3), -2);
    char path[64] = {};
    EXPECT_TRUE(EcGpio::QueryGpioDeviceExists(3, 3, path, sizeof path));
    EXPECT_STREQ(path, "/sys/class/gpio/gpio3");
    EXPECT_FALSE(EcGpio::QueryGpioDeviceExists(1, 3, path, sizeof path));
}

TEST_F(VordanGpioTest, ExportMakesOnlyMissingLinesOfMatchingChips) {
    emu::addGpioLine(board(), 2, "out", 1);
    EXPECT_EQ(SioGpio::GpioSetNodeExport(2), 1);
    std::vector<int> want = range(0, 7);
    want.erase(want.begin() + 2);
    EXPECT_EQ(exported(), want);
    EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio8"));
    // The already exported line kept its state.
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio2/value"), "1\n");

    // A second export finds every line present.
    EXPECT_EQ(SioGpio::GpioSetNodeExport(2), 1);
    EXPECT_EQ(exported(), want);

    // No chip of the embedded controller on this board: 1 and nothing made.
    EXPECT_EQ(EcGpio::GpioSetNodeExport(3), 1);
    EXPECT_EQ(exported(), want);

    EXPECT_EQ(SioGpio::GpioSetNodeExport(1), 1);
    EXPECT_EQ(exported().size(), want.size() + 16);
    EXPECT_TRUE(platform::exists("/sys/class/gpio/gpio23"));
}

TEST_F(SioGpioTest, UnlistableClassFolderGivesMinusTwo) {
    board().remove("/sys/class/gpio");
    EXPECT_EQ(SioGpio::GpioSetNodeExport(1), -2);
    EXPECT_EQ(SioGpio::GpioSetNodeExport(2), -2);
    EXPECT_EQ(SioGpio::GpioSetNodeExport(7), -2);
    EXPECT_EQ(EcGpio::GpioSetNodeExport(3), -2);
    // The extended driver folds every failure into 0.
    EXPECT_EQ(exportExtended(), 0);
    // Mode 1 asks for both chips, yet the result is the same 0.
    setLptMode(1);
    EXPECT_EQ(exportExtended(), 0);
}

TEST_F(SioGpioTest, ASetStoresTheStateOfLinesZeroToSeven) {
    ASSERT_EQ(SioGpio::GpioSetNodeExport(1), 1);
    EXPECT_EQ(SioGpio::GpioSetDirection(2, false, 1), 1);
    auto s = stored();
    EXPECT_EQ(s.switchOn, 1);
    EXPECT_EQ(s.directions, 0xFB);
    EXPECT_EQ(s.levels, 0);
    EXPECT_EQ(SioGpio::GpioSetLevel(2, true, 1), 1);
    EXPECT_EQ(stored().levels, 0x04);

    // A line beyond the stored range changes, the stored range is what is written.
    EXPECT_EQ(SioGpio::GpioSetDirection(40, false, 1), 1);
    EXPECT_EQ(SioGpio::GpioSetLevel(40, true, 1), 1);
    s = stored();
    EXPECT_EQ(s.directions, 0xFB);
    EXPECT_EQ(s.levels, 0x04);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio40/value"), "1\n");
}

TEST_F(SioGpioTest, AnUnreadableLineFailsTheSetButTheLineStaysChanged) {
    ASSERT_EQ(SioGpio::GpioSetNodeExport(1), 1);
    ASSERT_EQ(SioGpio::GpioSetDirection(1, false, 1), 1);
    // Taken after the direction set, which has already stored its state; only the failing set can
    // make a difference from here.
    std::string before = configXml();
    board().remove("/sys/class/gpio/gpio5/value");
    EXPECT_EQ(SioGpio::GpioSetLevel(1, true, 1), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio1/value"), "1\n");
    EXPECT_EQ(configXml(), before);
    // The unreadable line itself.
    bool high = false;
    EXPECT_EQ(SioGpio::GpioGetLevel(5, &high, 1), 0);
}

TEST_F(SioGpioTest, StoreDisableExactlyYTurnsStoringOffForTheProcess) {
    // The comparison respects case and does not trim, so " Y" leaves storing on.
    for (const char* value : {"y", "YES", " Y", "N"}) {
        setStoreDisable(value);
        ASSERT_EQ(SioGpio::GpioSetNodeExport(1), 1);
        EXPECT_TRUE(boardio::gpioflags::bUpdateConfig) << value;
    }
    setStoreDisable("Y");
    ASSERT_EQ(SioGpio::GpioSetNodeExport(1), 1);
    EXPECT_FALSE(boardio::gpioflags::bUpdateConfig);
    std::string before = configXml();
    // Sets still change the line and return 1 while storing is off.
    EXPECT_EQ(SioGpio::GpioSetDirection(0, false, 1), 1);
    EXPECT_EQ(SioGpio::GpioSetLevel(0, true, 1), 1);
    EXPECT_EQ(configXml(), before);
    // Nothing turns it back on.
    setStoreDisable("N");
    ASSERT_EQ(SioGpio::GpioSetNodeExport(1), 1);
    EXPECT_FALSE(boardio::gpioflags::bUpdateConfig);
}

TEST_F(SioGpioTest, OnlyTheExactWordsReadAsInputAndHigh) {
    struct Case {
        const char* direction;
        bool input;
        const char* value;
        bool high;
    };
    // Surrounding white space is ignored, but the remaining word must match whole: "input" is not
    // input and "10" is not high. An empty word reads as output or low and still returns 1.
    const Case cases[] = {
        {"in\n", true, "1\n", true},      {"out\n", false, "0\n", false}, {"input\n", false, "10\n", false},
        {"  in  \n", true, " 1\n", true}, {"\n", false, "\n", false},
    };
    for (const auto& c : cases) {
        // Straight into the tree: the words a driver might show.
        board().writeFile("/sys/devices/virtual/gpio/gpio6/direction", c.direction);
        board().writeFile("/sys/devices/virtual/gpio/gpio6/value", c.value);
        board().symlink("/sys/devices/virtual/gpio/gpio6", "/sys/class/gpio/gpio6");
        // Starts as the opposite of the expected answer, so a call that returns 1 without writing
        // the flag fails.
        bool flag = !c.input;
        EXPECT_EQ(SioGpio::GpioGetDirection(6, &flag, 1), 1) << c.direction;
        EXPECT_EQ(flag, c.input) << c.direction;
        flag = !c.high;
        EXPECT_EQ(SioGpio::GpioGetLevel(6, &flag, 1), 1) << c.value;
        EXPECT_EQ(flag, c.high) << c.value;
    }
}

TEST_F(VordanGpioTest, ExtensionHeaderInGpioModeExportsBothChipsAndStoresTwentyFourLines) {
    setLptMode(1);
    ASSERT_EQ(exportExtended(), 1);
    EXPECT_EQ(exported(), range(0, 23));
    EXPECT_TRUE(boardio::gpioflags::extGpioSupport);
    EXPECT_EQ(SioGpio::GpioSetDirection(10, false, 4), 1);
    EXPECT_EQ(SioGpio::GpioSetLevel(10, true, 4), 1);
    auto s = stored();
    EXPECT_EQ(s.directions, 0xFFFFFF & ~(1 << 10));
    EXPECT_EQ(s.levels, 1 << 10);
    // Driver 2 on the same board stores the expander's eight lines.
    EXPECT_EQ(SioGpio::GpioSetLevel(10, true, 2), 1);
    EXPECT_EQ(stored().directions, 0xFF);
}

// The question runs before and outside the board lock, so a set under the
// lock can come while another thread's question waits: it must store the
// last answer's 24 lines, not the expander's 8.
TEST_F(VordanGpioTest, ASetBesideAQuestionInFlightStoresByTheLastAnswer) {
    boardio::testing::freshLibraryState();
    setLptMode(1);
    ASSERT_EQ(exportExtended(), 1);
    // Emptied so that a waiting message found below can come only from what runs after this point.
    board().writeFile(boardio::testing::kBoardLogFile, "");
    boardio::CMutex hold("Hold");
    ASSERT_EQ(hold.lock(), 0);
    std::thread asker([] { SioGpio::GpioGetExtIoSupportByVORDAN(nullptr); });
    // The asker's tool call waits for the lock this thread holds.
    bool waiting = false;
    // Polls for at least 60 seconds at 2 ms a round before giving up.
    for (int i = 0; i < 30000 && !waiting; ++i) {
        waiting = boardio::testing::countContaining(boardio::testing::logLines(board()),
                                                    "ExecuteWmiCmd : Try to wait for mutex") > 0;
        if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs only while the asker is known to be waiting; otherwise the set would not overlap the
    // question and would prove nothing.
    int set = waiting ? SioGpio::GpioSetDirection(10, false, 4) : 0;
    // Unlock and join come before the ASSERT. The asker cannot finish while the lock is held, and
    // an ASSERT that returned early would destroy a joinable std::thread, which terminates the
    // process.
    hold.unlock();
    asker.join();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(set, 1);
    // Storing by eight lines would give 0xFF here.
    EXPECT_EQ(stored().directions, 0xFFFFFF & ~(1 << 10));
    EXPECT_TRUE(boardio::gpioflags::extGpioSupport);
}

TEST_F(VordanGpioTest, ExtensionHeaderOffOrFirmwareSilentExportsTheExpanderOnly) {
    struct Case {
        const char* what;
        std::optional<int> mode;
    };
    // Only mode 1 counts as GPIO mode; another mode and a failed tool are treated alike.
    for (const auto& c : {Case{"mode 0", 0}, Case{"mode 2", 2}, Case{"bridge failed", std::nullopt}}) {
        setLptMode(c.mode);
        board().clearToolCalls();
        ASSERT_EQ(exportExtended(), 1) << c.what;
        EXPECT_FALSE(boardio::gpioflags::extGpioSupport) << c.what;
        EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio8")) << c.what;
        EXPECT_EQ(SioGpio::GpioSetDirection(3, true, 4), 1) << c.what;
        EXPECT_EQ(stored().directions, 0xFF) << c.what;
    }
    // The list covers all three rounds: the second and third found the lines present and exported
    // nothing more.
    EXPECT_EQ(exported(), range(0, 7));
}

TEST_F(VordanGpioTest, ExtensionCheckLeavesTheCallersFlagWhenTheFirmwareFails) {
    // Both flags start true to show the difference: on failure the caller's flag is left alone
    // while the shared one is cleared. A caller must therefore check the return value before using
    // its flag.
    bool supported = true;
    boardio::gpioflags::extGpioSupport = true;
    setLptMode(std::nullopt);
    EXPECT_EQ(SioGpio::GpioGetExtIoSupportByVORDAN(&supported), 0);
    EXPECT_TRUE(supported);
    EXPECT_FALSE(boardio::gpioflags::extGpioSupport);
    setLptMode(1);
    supported = false;
    EXPECT_EQ(SioGpio::GpioGetExtIoSupportByVORDAN(&supported), 1);
    EXPECT_TRUE(supported);
    setLptMode(0);
    EXPECT_EQ(SioGpio::GpioGetExtIoSupportByVORDAN(&supported), 1);
    EXPECT_FALSE(supported);
    // Asked of the firmware-setup tool, one argument a word.
    auto calls = board().toolCalls();
    // The size check guards the index: c[0] is the program and c[2] the option name.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::vector<std::string>& c) {
        return c.size() >= 3 && c[0] == "/usr/lib/Brivanta/LTeskIotSetupMod" && c[2] == "LPTToGPIOMode";
    }));
}

}  // namespace
