// The real boardctld putting the board back as it was: on RESUME it restores
// the stored GPIO levels and the fan curves it cached, after something else
// changed them behind its back.
#include <gmock/gmock.h>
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
        const fs::path devices = treePath("/sys/devices");
        for (const auto& entry : fs::recursive_directory_iterator(devices)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            if ((name.rfind("fan", 0) != 0 && name.rfind("pwm", 0) != 0) || name.find("_input") != std::string::npos)
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            out[entry.path().lexically_relative(devices).string()] = text.str();
        }
        return out;
    }
    // The attributes whose values differ ("name: before -> after").
    static std::vector<std::string> differences(const std::map<std::string, std::string>& before,
                                                const std::map<std::string, std::string>& after) {
        std::vector<std::string> out;
        for (const auto& [name, value] : after) {
            auto it = before.find(name);
            std::string old = it == before.end() ? "(none)" : it->second;
            if (old != value) out.push_back(name + ": " + old + " -> " + value);
        }
        return out;
    }
};

TEST_F(DaemonRestore, ResumeRestoresTheStoredGpioLevels) {
    TeskCHwIoManager manager;
    // The daemon's start exports the board's GPIO lines.
    startDaemonAndWait();
    unsigned int levels = 0, directions = 0, inputs = 0, outputs = 0;
    ASSERT_EQ(manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &levels), 1);
    ASSERT_EQ(manager.GPIOGetDirection(TeskCHwIoManager::GPIO_BANK_ID, &directions), 1);

    ASSERT_EQ(manager.GPIOQueryId(TeskCHwIoManager::GPIO_BANK_ID, &inputs, &outputs), 1);
    int pinType = 0;
    ASSERT_EQ(manager.GetGpioPinType(&pinType), 1);
    const unsigned int valueMask = pinType == TeskCHwIoManager::GPIO_PIN_TYPE_DIO ? 0xF : 0xFF;
    const unsigned int driven = outputs & valueMask;
    ASSERT_NE(driven, 0u) << "the board needs output pins";
    // The stored levels are the opposite of the output pins' levels now.
    ASSERT_EQ(manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &levels), 1);
    const unsigned int stored = ~levels & driven;
    ASSERT_EQ(manager.SetGpioConfigData(1, static_cast<int>(directions), static_cast<int>(stored)), 1);
    post("RESUME");
    sync();
    unsigned int now = 0;
    ASSERT_EQ(manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &now), 1);
    EXPECT_EQ(now & driven, stored) << "RESUME puts the stored levels on the output pins";

    // Behind the daemon's back the pins go elsewhere (which stores them
    // too), then the settings say where they belong again.
    ASSERT_EQ(manager.GPIOSetLevel(TeskCHwIoManager::GPIO_BANK_ID, driven, ~stored & driven), 1);
    ASSERT_EQ(manager.SetGpioConfigData(1, static_cast<int>(directions), static_cast<int>(stored)), 1);
    post("RESUME");
    sync();
    ASSERT_EQ(manager.GPIOGetLevel(TeskCHwIoManager::GPIO_BANK_ID, &now), 1);
    EXPECT_EQ(now & driven, stored);
    EXPECT_EQ(count("Restore GPIO done"), 2) << "one for each RESUME";
    EXPECT_EQ(stopDaemon(), 0);
}

TEST_F(DaemonRestore, ResumeRestoresTheCachedFanCurves) {
    TeskCHwIoManager manager;
    int version = 0, step = 0, modes = 0, manual = 0;
    int fan = -1;
    unsigned int cached[8] = {}, setpoints[8] = {};
    ASSERT_EQ(manager.GetFanControlCapability(&version, &step, &modes, &manual), 1);
    for (unsigned int f = 0; f < 5 && fan < 0; ++f) {
        bool supported = false;
        if (manager.GetFanControlFanSupport(f, &supported) == 1 && supported) fan = static_cast<int>(f);
    }
    ASSERT_GE(fan, 0) << "the board needs a fan with fan control";
    ASSERT_EQ(manager.GetFanControlFanDataByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step), cached,
                                                    setpoints),
              1);

    // The daemon starts and caches the board's fan curves.
    startDaemonAndWait();
    // Another curve goes straight to the controller: not stored, and not
    // told to the daemon.
    unsigned int other[8] = {};
    for (int i = 0; i < 8; ++i) other[i] = cached[i] + 5;
    ASSERT_EQ(manager.SetFanControlData2SioByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step), other,
                                                     setpoints),
              1);
    const auto changed = fanAttributes();

    post("RESUME");
    sync();
    EXPECT_GE(count("Restore FanSetting fanid: " + std::to_string(fan)), 2) << "at start and on RESUME";
    const auto restored = fanAttributes();
    EXPECT_FALSE(differences(changed, restored).empty()) << "the curve written behind the daemon's back is gone";
    // What the daemon wrote is the curve it had cached.
    ASSERT_EQ(manager.SetFanControlData2SioByFanStep(static_cast<unsigned>(fan), static_cast<unsigned>(step), cached,
                                                     setpoints),
              1);
    EXPECT_THAT(differences(restored, fanAttributes()), ::testing::IsEmpty());
    EXPECT_EQ(stopDaemon(), 0);
}

}  // namespace
}  // namespace boardctl::testing
