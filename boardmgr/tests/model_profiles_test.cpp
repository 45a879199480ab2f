#include "emu_profiles/model_profiles.h"

#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "emu/dmi.h"
#include "emu/profiles.h"
#include "models/model_table.h"

namespace {

using emu::testing::ScopedBoard;

TEST(ModelProfiles, OneProfilePerModelAndAnUnidentifiedBoard) {
    std::set<std::string> names;
    for (const auto& p : emu::profiles()) names.insert(p.name);
    for (const auto& r : models::modelTable()) EXPECT_TRUE(names.count(emu_models::profileName(r.model))) << r.model;
    EXPECT_TRUE(names.count("model-unidentified"));
    EXPECT_EQ(emu_models::profileName(7), "model-07");
    EXPECT_TRUE(names.count("empty"));  // the emulator's own stay
}

TEST(ModelProfiles, OemRecordOnlyForModelsWithDmiColumns) {
    struct Case {
        int model;
        std::optional<std::string> record;
    };
    const Case cases[] = {
        {7,
         "NOLV10BRV00000"
         "10"
         "00000"
         "12000"},  // GPIO from DMI: Super I/O source
        {13,
         "NOLV10BRV00000"
         "20"
         "00000"
         "12000"},  // SMBus expander
        {34,
         "NOLV10BRV00000"
         "00"
         "00000"
         "12000"},           // no GPIO
        {16, std::nullopt},  // no DMI column
        {14, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        ScopedBoard b(emu_models::profileName(c.model));
        EXPECT_EQ(emu::oemString(*b, 8), c.record) << c.model;
    }
}

TEST(ModelProfiles, LayOutTheDevicesTheColumnsName) {
    {
        ScopedBoard b("model-16");  // EC board
        EXPECT_EQ(b->readFile("/sys/class/hwmon/hwmon0/name"), "it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip0/label"), "gpio_it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog1/identity"), "IT5125 WDT\n");
        EXPECT_TRUE(b->exists("/sys/kernel/oem_gpio_usb_power/usb_power_switch0"));
    }
    {
        ScopedBoard b("model-28");  // mixed back-end, extended GPIO
        EXPECT_TRUE(b->exists("/sys/devices/platform/nct6116d.656/temp19_input"));
        EXPECT_EQ(b->readFile("/sys/class/hwmon/hwmon1/name"), "it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip0/label"), "gpio_it8013\n");
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip8/ngpio"), "16\n");
    }
    {
        ScopedBoard b("model-34");  // Kyb mini PC
        EXPECT_EQ(b->readFile("/sys/devices/platform/qeld_hwmon/hwmon/hwmon0/temp1_label"), "CPU Package\n");
        EXPECT_TRUE(b->exists("/dev/wmi_hdmi_device"));
        EXPECT_FALSE(b->exists("/sys/class/gpio/gpiochip0"));
        EXPECT_EQ(b->readFile("/sys/class/dmi/id/bios_version"), "KYBM1.0.12\n");
    }
    {
        ScopedBoard b("model-05");  // Super I/O board
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog1/identity"), "NUVOTON Watchdog\n");
        EXPECT_FALSE(b->exists("/sys/kernel/oem_gpio_usb_power"));
    }
}

}  // namespace
