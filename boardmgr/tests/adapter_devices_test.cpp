// I2C, display backlight, buzzer and board strings through TeskCHwIoManager
// on model boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "boardmgr/hw_io_manager.h"
#include "buzzer/beep.h"
#include "emu/dp_aux.h"
#include "emu/i2c_bus.h"
#include "manager_test_support.h"
#include "platform/files.h"

namespace {

using boardmgr_test::ManagerBoard;
using Log = std::vector<std::string>;

// Each test has start build an emulated board of the chosen model and then a manager on top of it,
// calls the manager, and compares the return codes with what the emulated hardware or the log
// shows. The pointers behind b() and m() are empty until start has run, so it must come first in
// every test. It may run again within one test to move to another model, as the buzzer test does.
// The manager is torn down before its board each time.
class AdapterDevices : public ::testing::Test {
protected:
    void start(int model) {
        m_.reset();
        b_.reset();
        // The old board is already gone here; assignment alone would build the new one while the
        // old still existed.
        b_ = std::make_unique<ManagerBoard>(model);
        b().board().setVirtualSleep(true);
        m_ = std::make_unique<TeskCHwIoManager>();
        // A failed ASSERT leaves only this helper, not the calling test, which carries on with m_
        // already set.
        ASSERT_TRUE(m_->isModelSupported());
    }
    void TearDown() override {
        // The waiter is set through a free function and would outlast the fixture; clearing it
        // here also covers a test that stops early.
        boardio::setBeepWaiter(nullptr);
        m_.reset();
        b_.reset();
    }
    ManagerBoard& b() { return *b_; }
    TeskCHwIoManager& m() { return *m_; }

private:
    std::unique_ptr<ManagerBoard> b_;
    std::unique_ptr<TeskCHwIoManager> m_;
};

TEST_F(AdapterDevices, I2cTransfersReachTheBus) {
    start(3);
    emu::i2c::addAdapter(b().board(), 3, emu::i2c::kPlainAdapter);
    emu::i2c::addDevice(b().board(), 3, 0x20);
    unsigned int cap = 0;
    EXPECT_EQ(m().I2CGetBusCap(3, &cap), 1);
    EXPECT_EQ(cap, 512u);
    EXPECT_EQ(m().I2CProbeDevice(3, 0x20), 1);
    EXPECT_EQ(m().I2CProbeDevice(3, 0x33), 0);

    // Drops what the probes may have logged, since the list below is compared whole.
    emu::i2c::clearTransactions(b().board(), 3);
    uint8_t w[3] = {0x05, 0x42, 0x43};
    uint8_t r[3] = {};
    // The first byte selects register 5, so 0x42 and 0x43 land in registers 5 and 6.
    EXPECT_EQ(m().I2CAccessRaw(3, 0x20, 3, w, 0, r), 1);
    EXPECT_EQ(emu::i2c::registers(b().board(), 3, 0x20, 5, 2), (std::vector<uint8_t>{0x42, 0x43}));
    // The 3 is not the number of bytes read: the bus log shows 05 written, then a read of two.
    EXPECT_EQ(m().I2CAccess(3, 0x20, 2, w, 1, 3, r), 1);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 2), (std::vector<uint8_t>{0x42, 0x43}));
    EXPECT_EQ(emu::i2c::transactions(b().board(), 3),
              (Log{"i2c 0x20 write 05 42 43", "i2c 0x20 write 05", "i2c 0x20 read 2 -> 42 43"}));
    // libboardio's refusals come through as they are.
    EXPECT_EQ(m().I2CAccessRaw(3, 0x20, 1, nullptr, 0, nullptr), -1);
}

TEST_F(AdapterDevices, BacklightSwitchAndBrightness) {
    start(16);
    emu::dpaux::addNode(b().board(), 0);
    emu::dpaux::addNode(b().board(), 1);
    // Reads the emulated register directly, so the setter is checked without relying on the
    // getter.
    auto control = [&](unsigned id) { return emu::dpaux::byteAt(b().board(), id, 0x0720); };

    unsigned int enabled = 7;
    EXPECT_EQ(m().DisplayBackLightSetEnable(1, 1), 1);
    EXPECT_EQ(control(1), 0xA0);
    EXPECT_EQ(m().DisplayBackLightGetEnable(1, &enabled), 1);
    EXPECT_EQ(enabled, 1u);
    // Only 1 means on.
    EXPECT_EQ(m().DisplayBackLightSetEnable(1, 2), 1);
    EXPECT_EQ(control(1), 0x00);
    EXPECT_EQ(m().DisplayBackLightGetEnable(1, &enabled), 1);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(control(0), 0x00);  // the other display stays alone

    unsigned int brightness = 0;
    EXPECT_EQ(m().DisplaySetBrightness(0, 0x60), 1);
    EXPECT_EQ(m().DisplayGetBrightness(0, &brightness), 1);
    EXPECT_EQ(brightness, 0x60u);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "DisplaySetBrightness(Id=0, Brightness=96)"));

    // A display without its node: libboardio's -2, outputs untouched.
    b().clearLog();
    // 7 is an answer no successful read here gives, so an untouched output shows.
    enabled = 7;
    EXPECT_EQ(m().DisplayBackLightGetEnable(5, &enabled), -2);
    EXPECT_EQ(enabled, 7u);
    EXPECT_FALSE(b().logged("CHwIoAdapter", "DisplayGetBacklightEnable isEnable"));
}

TEST_F(AdapterDevices, BeepUsesTheModelsBuzzer) {
    struct Case {
        int model;
        int result;
        const char* speakerEvent;  // the PC speaker's first port access
        bool gpioBuzzer;           // a buzzer on a Super I/O GPIO line
    };
    const std::string kGpioBuzzer = "[IO/BEEP] : SioBeep - freq 1000 hz";
    for (const Case c : {Case{3, 1, "ioperm 0x42 2 1", false}, Case{18, 1, nullptr, true}, Case{25, 1, nullptr, true},
                         Case{1, -2, nullptr, false}}) {
        SCOPED_TRACE(c.model);
        start(c.model);
        boardio::setBeepWaiter([](boardio::BeepWait, double) {});
        // Discards events from building the board and manager, so that the front entry is the
        // beep's own.
        b().board().remove(b().board().stateDir() + "/events.log");
        b().clearLog();
        EXPECT_EQ(m().Beep(1000, 0), c.result);
        auto events = b().board().events();
        if (c.speakerEvent) {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front(), c.speakerEvent);
        } else {
            // rfind with position 0 matches only at the start, so this rejects events beginning
            // with ioperm.
            for (const auto& e : events) EXPECT_NE(e.rfind("ioperm", 0), 0u) << "the speaker is left alone: " << e;
        }
        bool gpioLine = false;
        for (const auto& l : b().logLines()) gpioLine |= l.find(kGpioBuzzer) != std::string::npos;
        EXPECT_EQ(gpioLine, c.gpioBuzzer);
    }
}

TEST_F(AdapterDevices, BoardStringsAndTheTooSmallBuffer) {
    start(3);
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    unsigned int length = 3;
    EXPECT_EQ(m().HwmBoardStrGetData(2, buffer, &length), -4);
    // "KBS-03A" is seven characters plus the terminator, so 3 is too small and 8 comes back.
    EXPECT_EQ(length, 8u);  // the size needed
    EXPECT_EQ(buffer[0], 'x');
    // Length is both input and output; starting from 32 shows that the call itself writes the 8.
    length = sizeof buffer;
    EXPECT_EQ(m().HwmBoardStrGetData(2, buffer, &length), 1);
    EXPECT_STREQ(buffer, "KBS-03A");
    EXPECT_EQ(length, 8u);
    EXPECT_TRUE(b().logged("CHwIoAdapter", "HwmBoardStrGetData(strType=2)"));
    // A kind the board has no source for.
    length = sizeof buffer;
    EXPECT_EQ(m().HwmBoardStrGetData(6, buffer, &length), -2);
}

}  // namespace
