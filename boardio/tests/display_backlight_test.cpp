/*
 * Drives the backlight calls against emulated DisplayPort AUX nodes and checks the bytes that
 * arrive there, the return codes and the log lines. Each call addresses one node by its id; a test
 * presets bytes or injects a fault, makes the call, then looks at the node directly instead of
 * trusting the getter alone. The codes are 1 for success, 0 when an opened node fails, -2 when it
 * cannot be opened and -1 for a null output.
 */
#include "display/display_backlight.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "board_fixture.h"
#include "board_log_reader.h"
#include "boardio/boardio.h"
#include "emu/dp_aux.h"

namespace {

using emu::dpaux::Fault;
using emu::testing::BoardTest;
namespace bt = boardio::testing;

// The "kyb" board has /dev/drm_dp_aux0 (backlight on, brightness 0x80)
// and /dev/drm_dp_aux1.
class Backlight : public BoardTest {
protected:
    std::string profile() const override { return "kyb"; }
    void SetUp() override {
        BoardTest::SetUp();
        bt::freshLibraryState();
    }
    // The byte is fetched from the emulated node itself, so a setter and getter sharing the same
    // mistake cannot hide it.
    uint8_t control(unsigned id = 0) const { return emu::dpaux::byteAt(board(), id, 0x0720); }
    uint8_t brightness(unsigned id = 0) const { return emu::dpaux::byteAt(board(), id, 0x0722); }
    // A count is returned rather than a yes or no, so tests can also catch a failure that is
    // logged twice or not at all.
    int logged(const std::string& text) const {
        return bt::countContaining(bt::logLines(board()), "[IO/Display] : " + text);
    }
};

TEST_F(Backlight, BrightnessIsOneByteCappedAt255) {
    unsigned int b = 0;
    EXPECT_EQ(boardio::GetDisplayBrightness(0, &b), 1);
    EXPECT_EQ(b, 0x80u);
    // 300 is capped, not cut to its low byte, which would give 300 - 256 = 44 and a dim screen.
    EXPECT_EQ(boardio::SetDisplayBrightness(0, 300), 1);
    EXPECT_EQ(brightness(), 255);
    EXPECT_EQ(emu::dpaux::byteAt(board(), 0, 0x0723), 0);  // the byte after it stays alone
    EXPECT_EQ(boardio::GetDisplayBrightness(0, &b), 1);
    EXPECT_EQ(b, 255u);
    EXPECT_EQ(boardio::SetDisplayBrightness(1, 7), 1);
    EXPECT_EQ(brightness(1), 7);
    EXPECT_EQ(brightness(0), 255);
}

TEST_F(Backlight, SwitchWritesWholeControlValues) {
    // 0x01 shares no bit with the 0xA0 that the setter writes, yet it must read as on.
    emu::dpaux::setByte(board(), 1, 0x0720, 0x01);
    bool on = false;
    EXPECT_EQ(boardio::GetDisplayBackLightEnable(1, &on), 1);
    EXPECT_TRUE(on);  // any non-zero value is on
    // The old byte is replaced, not merged: OR-ing would give 0xA1 here, and clearing just those
    // bits from 0xff below would leave 0x5F, which still reads as on.
    EXPECT_EQ(boardio::SetDisplayBackLightEnable(1, true), 1);
    EXPECT_EQ(control(1), 0xA0);
    emu::dpaux::setByte(board(), 1, 0x0720, 0xff);
    EXPECT_EQ(boardio::SetDisplayBackLightEnable(1, false), 1);
    EXPECT_EQ(control(1), 0x00);
    EXPECT_EQ(boardio::GetDisplayBackLightEnable(1, &on), 1);
    EXPECT_FALSE(on);
}

TEST_F(Backlight, MissingNodeGivesMinusTwoSilently) {
    bool on = true;
    unsigned int b = 99;
    // A node that does not exist is an ordinary case when callers probe ids, so it leaves the
    // outputs alone and logs no error.
    EXPECT_EQ(boardio::GetDisplayBackLightEnable(5, &on), -2);
    EXPECT_EQ(boardio::SetDisplayBackLightEnable(5, true), -2);
    EXPECT_EQ(boardio::GetDisplayBrightness(5, &b), -2);
    EXPECT_EQ(boardio::SetDisplayBrightness(5, 10), -2);
    EXPECT_TRUE(on);
    EXPECT_EQ(b, 99u);
    EXPECT_EQ(bt::countContaining(bt::logLines(board()), "error"), 0);
}

TEST_F(Backlight, FailuresOfTheNodeGiveTheirCodesAndErrorLines) {
    // The node exists but refuses to open: the code is -2 as for a missing one, and only the log
    // line tells them apart. Two calls give two lines.
    emu::dpaux::injectFault(board(), 0, Fault::Open, EACCES);
    bool on = false;
    unsigned int b = 99;
    EXPECT_EQ(boardio::GetDisplayBackLightEnable(0, &on), -2);
    EXPECT_EQ(boardio::SetDisplayBrightness(0, 10), -2);
    EXPECT_EQ(logged("oepn drm_dp_dev error 13"), 2);

    // Clearing first leaves one fault active at a time; the earlier open fault would otherwise end
    // the call before the seek is reached.
    emu::dpaux::clearFaults(board(), 0);
    emu::dpaux::injectFault(board(), 0, Fault::Seek, EINVAL);
    EXPECT_EQ(boardio::GetDisplayBrightness(0, &b), 0);
    EXPECT_EQ(logged("oepn drm_dp_dev lseek error 22"), 1);

    emu::dpaux::clearFaults(board(), 0);
    emu::dpaux::injectFault(board(), 0, Fault::Read, EIO);
    EXPECT_EQ(boardio::GetDisplayBrightness(0, &b), 0);
    // The address is logged in hexadecimal without a prefix and the error number in decimal. The
    // texts are matched letter for letter, so rewording them in the library breaks this test.
    EXPECT_EQ(logged("drm_dp_dev read arress 722 error 5"), 1);
    EXPECT_EQ(b, 99u);

    emu::dpaux::clearFaults(board(), 0);
    emu::dpaux::injectFault(board(), 0, Fault::Write, ETIMEDOUT);
    EXPECT_EQ(boardio::SetDisplayBackLightEnable(0, false), 0);
    EXPECT_EQ(logged("drm_dp_dev write arress 720 error 110"), 1);
    // The failed write leaves the byte the board started with.
    EXPECT_EQ(control(), 0xA0);
}

TEST_F(Backlight, ExportsRunWithoutAController) {
    // The exported functions must give the same results as the namespaced ones, including the cap
    // at 255 and -2 for a missing node.
    EXPECT_EQ(DISPLAYSetBrightness(0, 300), 1);
    unsigned int b = 0;
    EXPECT_EQ(DISPLAYGetBrightness(0, &b), 1);
    EXPECT_EQ(b, 255u);
    EXPECT_EQ(DISPLAYSetBackLightEnable(0, false), 1);
    bool on = true;
    EXPECT_EQ(DISPLAYGetBackLightEnable(0, &on), 1);
    EXPECT_FALSE(on);
    EXPECT_EQ(DISPLAYGetBackLightEnable(0, nullptr), -1);
    EXPECT_EQ(DISPLAYGetBrightness(9, &b), -2);
}

}  // namespace
