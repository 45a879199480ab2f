// The GPIO, NVRAM, buzzer and board-string exports on the board lock.
#include <gtest/gtest.h>
#include <linux/fs.h>

#include <cstring>

#include "board_fixture.h"
#include "boardio/boardio.h"
#include "buzzer/beep.h"
#include "config/config_store.h"
#include "core/cmutex.h"
#include "efi/gpio_nvram.h"
#include "emu/efivars.h"
#include "emu/fwsetup.h"
#include "gpio/gpio_flags.h"
#include "gpio/sio_gpio.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

class ExportsOnBoard : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().setVirtualSleep(true);
        boardio::ResetConfigPathsForTesting();
        boardio::gpioflags::bUpdateConfig = true;
        boardio::gpioflags::extGpioSupport = false;
        boardio::gpioflags::extGpioAnswered = false;
        boardio::isNvramSupport = true;
    }
    void TearDown() override {
        UninitTeskIoLib();
        boardio::setBeepWaiter(nullptr);
        BoardTest::TearDown();
    }
};

class SioExports : public ExportsOnBoard {
protected:
    std::string profile() const override { return "sio-gpio"; }
};

class EcExports : public ExportsOnBoard {
protected:
    std::string profile() const override { return "ec-gpio"; }
};

TEST_F(SioExports, GpioGoesThroughTheSuperIoBackEnd) {
    bool flag = true;
    EXPECT_EQ(GPIOnExport(1), 0);  // no controller yet
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    EXPECT_EQ(GPIOnQueryId(5, 1), -2);
    EXPECT_EQ(GPIOnExport(1), 1);
    EXPECT_EQ(GPIOnQueryId(5, 1), 1);
    EXPECT_EQ(GPIOnSetDirection(5, false, 1), 1);
    EXPECT_EQ(GPIOnSetLevel(5, true, 1), 1);
    EXPECT_EQ(GPIOnGetLevel(5, &flag, 1), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(GPIOnGetDirection(5, &flag, 1), 1);
    EXPECT_FALSE(flag);
    EXPECT_EQ(GPIOnQueryId(5, 3), -2);
    EXPECT_EQ(GetDeviceExtIoSupportByVORDAN(&flag), 1);
    EXPECT_FALSE(flag);
    int sw = 0, dirs = 0, levels = 0, disable = 0;
    ASSERT_EQ(HwmGetGpioConfigData(&sw, &dirs, &levels, &disable), 1);
    EXPECT_EQ(dirs, 0xDF);
    EXPECT_EQ(levels, 0x20);
    // The sets leave the lock free behind them.
    boardio::CMutex probe("probe");
    ASSERT_EQ(probe.lock(0, 1), 0);
    probe.unlock();
}

class VordanExports : public ExportsOnBoard {
protected:
    std::string profile() const override { return "vordan-gpio"; }
};

// The extension header's export asks the firmware whether the header is in
// GPIO mode: the tool call takes the board lock for itself, before the
// export's own hold, never inside it. Once answered, the process keeps the
// answer: a later export asks nothing (so waits for no other firmware
// operation); one after a question that failed asks again.
TEST_F(VordanExports, TheExtendedExportAsksTheFirmwareOutsideItsLockUntilAnswered) {
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "LPTToGPIOMode");
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_MULITIIO_VORDAN), 1);
    board().writeFile("/var/log/brivanta/log.txt", "");
    EXPECT_EQ(GPIOnExport(4), 1);
    EXPECT_FALSE(boardio::gpioflags::extGpioSupport);
    emu::fwsetup::clearFailures(board());
    emu::fwsetup::setOption(board(), "LPTToGPIOMode", 1);
    for (const size_t asked : {1u, 0u}) {
        board().clearToolCalls();
        EXPECT_EQ(GPIOnExport(4), 1);
        EXPECT_EQ(board().toolCalls().size(), asked);
        EXPECT_TRUE(boardio::gpioflags::extGpioSupport);
        EXPECT_TRUE(platform::exists("/sys/class/gpio/gpio23"));
    }
    const std::string log = board().readFile("/var/log/brivanta/log.txt").value_or("");
    EXPECT_EQ(log.find("WMI method run inside a held board lock"), std::string::npos) << log;
}

// A question export that fails after a kept "yes" leaves no kept answer: the
// next export asks again rather than keep the failure's "no", which dropped
// the header's lines for the rest of the process (sets stored 8 lines).
TEST_F(VordanExports, AFailedQuestionAfterAKeptAnswerIsAskedAgainAtTheNextExport) {
    emu::fwsetup::setOption(board(), "LPTToGPIOMode", 1);
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_MULITIIO_VORDAN), 1);
    ASSERT_EQ(GPIOnExport(4), 1);
    ASSERT_TRUE(boardio::gpioflags::extGpioSupport);
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NonZeroExit, "LPTToGPIOMode");
    bool supported = false;
    EXPECT_EQ(GetDeviceExtIoSupportByVORDAN(&supported), 0);
    emu::fwsetup::clearFailures(board());
    EXPECT_EQ(GPIOnExport(4), 1);
    EXPECT_TRUE(boardio::gpioflags::extGpioSupport);
    ASSERT_EQ(GPIOnSetDirection(20, false, 4), 1);
    int sw = 0, dirs = 0, levels = 0, disable = 0;
    ASSERT_EQ(HwmGetGpioConfigData(&sw, &dirs, &levels, &disable), 1);
    EXPECT_EQ(dirs & 0xFFFF00, 0xFFFF00 & ~(1 << 20));
}

TEST_F(EcExports, GpioGoesThroughTheEmbeddedControllerBackEnd) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    EXPECT_EQ(GPIOnExport(3), 1);
    EXPECT_EQ(GPIOnQueryId(7, 3), 1);
    // An input line refuses the level, and so does the set.
    EXPECT_EQ(GPIOnSetLevel(7, true, 3), 0);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio7/value"), "0\n");
    EXPECT_EQ(GPIOnExport(1), -2);
    bool flag = true;
    EXPECT_EQ(GetDeviceExtIoSupportByVORDAN(&flag), 1);
    EXPECT_FALSE(flag);
}

TEST_F(SioExports, NvramAndBoardStringsNeedNoController) {
    const std::string var = "GpioExpansion-021db5b0-23d8-4b41-9bca-6f0a2a412fff";
    emu::setEfiVariableFlags(board(), var, FS_IMMUTABLE_FL);
    EXPECT_EQ(HwmSetGpioNvramData(0x0F, 0x03), 1);
    auto image = emu::efiVariable(board(), var);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->substr(20, 16), std::string("\1\1\1\1\0\0\0\0\1\1\0\0\0\0\0\0", 16));
    EXPECT_EQ(emu::efiVariableFlags(board(), var), static_cast<unsigned>(FS_IMMUTABLE_FL));

    char name[32] = {};
    unsigned int len = sizeof name;
    EXPECT_EQ(HwmBoardStrGetData(2, name, &len), 1);
    EXPECT_STREQ(name, "KYB-S6116");
    EXPECT_EQ(len, 10u);
}

// While a tone sounds, other board work takes the lock; with the tone
// holding it, the probe would give up (virtual time) and return 0.
int g_duringTone = -99;
void probeDuringTone(boardio::BeepWait what, double) {
    if (what != boardio::BeepWait::SpeakerTone && what != boardio::BeepWait::PwmTone) return;
    char text[32] = {};
    unsigned int len = sizeof text;
    g_duringTone = HwmBoardStrGetData(1, text, &len);
}

TEST_F(SioExports, OtherBoardWorkGetsTheLockWhileAToneSounds) {
    boardio::setBeepWaiter(probeDuringTone);
    struct Case {
        int type;
        const char* firstEvent;
    };
    for (const Case c :
         {Case{0, "ioperm 0x42 2 1"}, Case{4, "ioperm 0x42 2 1"}, Case{3, "phys-write 0x9ff06a033c 0xc3e83e80"}}) {
        g_duringTone = -99;
        board().remove(board().stateDir() + "/events.log");
        EXPECT_EQ(TeskIoBeepByType(c.type, 1000, 60000), 1) << c.type;
        EXPECT_EQ(g_duringTone, 1) << c.type;
        ASSERT_FALSE(board().events().empty());
        EXPECT_EQ(board().events().front(), c.firstEvent) << c.type;
    }
    g_duringTone = -99;
    EXPECT_EQ(TeskIoBeep(1000, 60000), 1);
    EXPECT_EQ(g_duringTone, 1);
}

TEST_F(SioExports, GpioBuzzerTypesUseTheirLines) {
    boardio::setBeepWaiter([](boardio::BeepWait, double) {});
    EXPECT_EQ(TeskIoBeepByType(1, 1000, 0), 1);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio53/direction"), "out\n");
    EXPECT_FALSE(platform::exists("/sys/class/gpio/gpio33"));
    EXPECT_EQ(TeskIoBeepByType(2, 1000, 0), 1);
    EXPECT_EQ(platform::readFile("/sys/class/gpio/gpio33/direction"), "out\n");
    EXPECT_EQ(TeskIoBeepByType(2, 0, 0), -1);
}

}  // namespace
