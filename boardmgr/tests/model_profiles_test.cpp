#include "emu_profiles/model_profiles.h"

#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "emu/profiles.h"
#include "emu/sensor_boards.h"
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
    namespace eb = emu::boards;
    const std::string ecHwmon = std::string(eb::kEcDevice) + "/hwmon/hwmon3";
    {
        ScopedBoard b("model-16");  // EC board, EC type 1
        EXPECT_EQ(b->readFile(ecHwmon + "/name"), "it5125\n");
        EXPECT_TRUE(b->exists(ecHwmon + "/fan1_p1_setpoint"));  // its fans on the EC
        EXPECT_FALSE(b->exists(eb::kSioDevice));
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip0/label"), "gpio_it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog1/identity"), "IT5125 WDT\n");
        EXPECT_TRUE(b->exists("/sys/kernel/oem_gpio_usb_power/usb_power_switch0"));
        EXPECT_TRUE(emu::fwsetup::option(*b, "Nolv_Va"));
    }
    {
        ScopedBoard b("model-28");  // mixed back-end, extended GPIO
        EXPECT_TRUE(b->exists(std::string(eb::kSioDevice) + "/temp19_input"));
        EXPECT_EQ(b->readFile(ecHwmon + "/name"), "it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip0/label"), "gpio_it8013\n");
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip8/ngpio"), "16\n");
    }
    {
        ScopedBoard b("model-34");  // Kyb mini PC
        EXPECT_TRUE(b->exists(eb::kKybDevice));
        EXPECT_TRUE(b->exists("/dev/wmi_hdmi_device"));
        EXPECT_TRUE(b->exists("/dev/tavriwdt"));
        EXPECT_FALSE(b->exists("/sys/class/gpio/gpiochip0"));
        EXPECT_EQ(b->readFile("/sys/class/dmi/id/bios_version"), "KYBM1.0.12\n");
    }
    {
        ScopedBoard b("model-05");  // Super I/O board
        EXPECT_TRUE(b->exists(std::string(eb::kSioDevice) + "/fan1_mode"));
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog1/identity"), "NUVOTON Watchdog\n");
        EXPECT_FALSE(b->exists("/sys/kernel/oem_gpio_usb_power"));
    }
    {
        ScopedBoard b("model-01");  // no fan control: no firmware fan interface
        EXPECT_FALSE(emu::fwsetup::option(*b, "Nolv_Va"));
    }
}

}  // namespace
