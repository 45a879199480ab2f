// The real boardctld putting the board back as it was: on RESUME it restores
// the stored GPIO levels and the fan curves it cached, after something else
// changed them behind its back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "boardmgr/hw_io_manager.h"
#include "daemon_support.h"

namespace boardctl::testing {
namespace {

class DaemonRestore : public DaemonTest {
protected:
    // The fan controller's curve attributes as the board shows them (speed
    // readings left out: they follow the curve).
    std::map<std::string, std::string> fanAttributes() const {
        std::map<std::string, std::string> out;
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(treePath("/sys/devices"))) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            if ((name.rfind("fan", 0) != 0 && name.rfind("pwm", 0) != 0) || name.find("_input") != std::string::npos)
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out[entry.path().string()] = text.str();
        }
        return out;
    }
};

TEST_F(DaemonRestore, ResumeRestoresTheStoredGpioLevelsAndTheCachedFanCurves) {
    TeskCHwIoManager manager;
    unsigned int levels = 0, directions = 0, inputs = 0, outputs = 0;
    int version = 0, step = 0, modes = 0, manual = 0;
    const bool gpioBuilt = manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &levels) == 1 &&
                           manager.GPIOGetDirection(TeskCHwIoManager::GPIO_BANK_ID, &directions) == 1;
    int fan = -1;
    unsigned int cached[8] = {}, setpoints[8] = {};
    if (manager.GetFanControlCapability(&version, &step, &modes, &manual) == 1) {
        for (unsigned int f = 0; f < 5 && fan < 0; ++f) {
            bool supported = false;
            if (manager.GetFanControlFanSupport(f, &supported) == 1 && supported) fan = static_cast<int>(f);
        }
    }
    const bool fansBuilt =
        fan >= 0 && manager.GetFanControlFanDataByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step),
                                                          cached, setpoints) == 1;
    if (!gpioBuilt || !fansBuilt)
        GTEST_SKIP() << "waits for the board manager's operations:" << (gpioBuilt ? "" : " GPIO pins")
                     << (fansBuilt ? "" : " fan curves");

    // The daemon starts and caches the board's fan curves.
    startDaemonAndWait();

    // GPIO: the stored levels are the opposite of the output pins' levels now.
    ASSERT_EQ(manager.GPIOQueryId(TeskCHwIoManager::GPIO_BANK_ID, &inputs, &outputs), 1);
    int pinType = 0;
    ASSERT_EQ(manager.GetGpioPinType(&pinType), 1);
    const unsigned int valueMask = pinType == TeskCHwIoManager::GPIO_PIN_TYPE_DIO ? 0xF : 0xFF;
    const unsigned int driven = outputs & valueMask;
    ASSERT_NE(driven, 0u) << "the board needs output pins";
    const unsigned int stored = ~levels & driven;
    // Behind the daemon's back: the pins go elsewhere, then the settings say
    // where they belong.
    ASSERT_EQ(manager.GPIOSetLevel(TeskCHwIoManager::GPIO_BANK_ID, driven, ~stored & driven), 1);
    ASSERT_EQ(manager.SetGpioConfigData(1, static_cast<int>(directions), static_cast<int>(stored)), 1);

    // Fans: another curve goes straight to the controller, not stored and
    // not told to the daemon.
    unsigned int other[8] = {};
    for (int i = 0; i < 8; ++i) other[i] = cached[i] + 5;
    ASSERT_EQ(manager.SetFanControlData2SioByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step), other,
                                                     setpoints),
              1);
    const auto changed = fanAttributes();

    post("RESUME");
    sync();
    EXPECT_EQ(count("Restore GPIO done"), 2) << "at start and on RESUME";
    EXPECT_GE(count("Restore FanSetting fanid: " + std::to_string(fan)), 2);

    unsigned int now = 0;
    ASSERT_EQ(manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &now), 1);
    EXPECT_EQ(now & driven, stored) << "the stored levels are back on the output pins";

    const auto restored = fanAttributes();
    EXPECT_NE(restored, changed) << "the curve written behind the daemon's back is gone";
    // What the daemon wrote is the curve it had cached.
    ASSERT_EQ(manager.SetFanControlData2SioByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step), cached,
                                                     setpoints),
              1);
    EXPECT_EQ(fanAttributes(), restored);
    EXPECT_EQ(stopDaemon(), 0);
}

}  // namespace
}  // namespace boardctl::testing
