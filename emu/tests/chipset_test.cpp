/*
 * Checks the emulated port and register access, which answers through the host calls until the
 * test denies it.
 */
#include "emu/chipset.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, SpeakerPortReadsWithItsSpareBitsUntilWritten) {
    auto& h = platform::host();
    EXPECT_EQ(h.inb(0x61), 0x30);
    // outb takes the value first and the port second: 0x33 goes to port 0x61.
    h.outb(0x33, 0x61);
    EXPECT_EQ(h.inb(0x61), 0x33);
    EXPECT_EQ(h.inb(0x42), 0);
    EXPECT_EQ(h.ioperm(0x42, 2, 1), 0);
    emu::denyPortAccess(board(), true);
    EXPECT_EQ(h.ioperm(0x61, 1, 1), -1);
    EXPECT_EQ(errno, EPERM);
}

TEST_F(BoardTest, PwmSoftwareUpdateBitClearsAfterAFewReads) {
    auto& h = platform::host();
    uint32_t v = 0;
    ASSERT_EQ(h.physRead32(emu::kChipsetBuzzerPadMode, &v), 0);
    EXPECT_EQ(v, emu::kChipsetBuzzerPadModeReset);
    ASSERT_EQ(h.physWrite32(emu::kChipsetPwmControl, 0xC3E83E80u), 0);
    for (int i = 0; i < emu::kPwmUpdateReads; ++i) {
        ASSERT_EQ(h.physRead32(emu::kChipsetPwmControl, &v), 0);
        EXPECT_EQ(v, 0xC3E83E80u) << "read " << i;
    }
    ASSERT_EQ(h.physRead32(emu::kChipsetPwmControl, &v), 0);
    // 0xC3E83E80 and 0x83E83E80 differ only in bit 30, which reads as set kPwmUpdateReads times
    // and as clear on the next read.
    EXPECT_EQ(v, 0x83E83E80u);
    emu::denyPhysicalMemory(board(), true);
    EXPECT_EQ(h.physRead32(emu::kChipsetPwmControl, &v), -1);
}

}  // namespace
