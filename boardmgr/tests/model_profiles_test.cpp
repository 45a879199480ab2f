/*
 * Checks that the emulated board profiles agree with the model table: first the profile names,
 * then the DMI record and device files, then libboardio and the hardware manager working on those
 * boards. Expected values are mostly written out by hand; ecType and gpioPinType are read from the
 * table row. A board has to be in place before the code that uses it runs, so tests that need one
 * declare it first and let it go last.
 */
#include "emu_profiles/model_profiles.h"

#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "boardio/boardio.h"
#include "boardmgr/hw_io_manager.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "emu/profiles.h"
#include "emu/sensor_boards.h"
#include "emu/wmi_device.h"
#include "manager_test_support.h"
#include "model_info/model_info.h"
#include "models/model_table.h"

namespace {

using emu::testing::ScopedBoard;

TEST(ModelProfiles, OneProfilePerModelAndAnUnidentifiedBoard) {
    std::set<std::string> names;
    for (const auto& p : emu::profiles()) names.insert(p.name);
    for (const auto& r : models::modelTable()) EXPECT_TRUE(names.count(emu_models::profileName(r.model))) << r.model;
    // The unidentified board has no row in the table, so the loop above cannot reach it and its
    // profile is looked up by name.
    EXPECT_TRUE(names.count("model-unidentified"));
    // Numbers are padded to two digits; names written out below, such as "model-05", rely on it.
    EXPECT_EQ(emu_models::profileName(7), "model-07");
    EXPECT_TRUE(names.count("empty"));  // the emulator's own stay
}

TEST(ModelProfiles, OemRecordOnlyForModelsWithDmiColumns) {
    struct Case {
        int model;
        std::optional<std::string> record;
    };
    // The literals of a record join into 26 characters. The three records differ only in the two
    // digits after the first 14: "10", "20" and "00".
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
        EXPECT_EQ(emu::dmiOemString(*b, 8), c.record) << c.model;
    }
}

TEST(ModelProfiles, LayOutTheDevicesTheColumnsName) {
    namespace eb = emu::boards;
    const std::string ecHwmon = std::string(eb::kEcDevice) + "/hwmon/hwmon3";
    {
        // The braces end this board's life before the next is built, so no two exist at once. File
        // contents are compared whole, line end included.
        ScopedBoard b("model-16");  // EC board, EC type 1
        EXPECT_EQ(b->readFile(ecHwmon + "/name"), "it5125\n");
        EXPECT_TRUE(b->exists(ecHwmon + "/fan1_p1_setpoint"));  // its fans on the EC
        EXPECT_FALSE(b->exists(eb::kSioDevice));
        EXPECT_EQ(b->readFile("/sys/class/gpio/gpiochip0/label"), "gpio_it5125\n");
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog0/identity"), "IT5125 WDT\n");
        EXPECT_TRUE(b->exists("/sys/kernel/oem_gpio_usb_power/usb_power_switch4"));
        EXPECT_EQ(emu::fwsetup::optionValue(*b, "USB Configuration/USB2"), 1);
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
        ScopedBoard b("failover");  // the Kyb mini PC with both driver devices
        EXPECT_TRUE(b->exists("/dev/wmi_hdmi_device"));
        EXPECT_TRUE(b->exists("/dev/tavriwdt"));
        EXPECT_EQ(b->readFile("/sys/class/dmi/id/bios_version"), "KYBM1.0.12\n");
        EXPECT_EQ(emu::wmi::state(*b).portCount, 2);
    }
    {
        ScopedBoard b("model-05");  // Super I/O board
        EXPECT_TRUE(b->exists(std::string(eb::kSioDevice) + "/fan1_mode"));
        EXPECT_EQ(b->readFile("/sys/class/watchdog/watchdog0/identity"), "NUVOTON Watchdog\n");
        EXPECT_FALSE(b->exists("/sys/kernel/oem_gpio_usb_power"));
    }
    {
        ScopedBoard b("model-01");  // no fan control: no firmware fan interface
        EXPECT_FALSE(emu::fwsetup::option(*b, "Nolv_Va"));
    }
}

// libboardio, set up as the model's columns say once ModelInfo has written
// modelConfig.xml and loaded the drivers, finds the profile's devices.
TEST(ModelProfiles, ServeLibboardioAsTheColumnsSay) {
    struct Case {
        int model;
        int init;  // 0 SIO, 1 EC, 3 Kyb-EC
        int gpioKind, gpioDriver;
        bool usb;
    };
    const Case cases[] = {
        {5, 0, GPIO_TYPE_SMBUS1, 2, false},
        {16, 1, GPIO_TYPE_EC, 3, true},
        {28, 1, GPIO_TYPE_MULITIIO_VORDAN, 4, true},
        {34, 3, GPIO_TYPE_NOT_SUPPORT, 0, false},
    };
    for (const auto& c : cases) {
        ScopedBoard b(emu_models::profileName(c.model));
        ModelInfo info;
        // The row and the set-up below go by c.model, so a board recognised as another model ends
        // the test here.
        ASSERT_EQ(info.mCurrentModelType, c.model);
        const auto& row = models::rowOf(c.model);
        // Only the EC start takes a type from the table row. Model 16 has init 1, so it passes its
        // row's ecType and GPIO_TYPE_EC; model 34 has init 3 and passes nothing.
        int rc = c.init == 0   ? InitTeskIoLib_SIO(0, static_cast<GPIO_TYPE>(c.gpioKind))
                 : c.init == 1 ? InitTeskIoLib_EC(static_cast<EC_TYPE>(row.ecType), static_cast<GPIO_TYPE>(c.gpioKind))
                               : InitTeskIoLib_KYB_EC();
        ASSERT_EQ(rc, 1) << c.model;
        // Starts below the limit of 20, so a call that reports success without writing a value
        // still fails.
        float cpu = 0;
        EXPECT_EQ(HwmGetTemperature(2, &cpu), 1) << c.model;
        EXPECT_GT(cpu, 20.0f) << c.model;
        if (c.gpioDriver != 0) {
            EXPECT_EQ(GPIOnExport(c.gpioDriver), 1) << c.model;
            EXPECT_EQ(GPIOnQueryId(0, c.gpioDriver), 1) << c.model;
        }
        if (c.usb) {
            unsigned short bitmap = 0;
            EXPECT_EQ(HwmGetSupportedSwitchBitMap(&bitmap), 1) << c.model;
            EXPECT_NE(bitmap, 0) << c.model;
        }
        // Runs while b is still alive, since b ends with the loop body, and before the next case
        // starts the library again.
        UninitTeskIoLib();
    }
}

// DIO headers wire their output pins as outputs and as many input pins:
// on every DIO model board the manager drives the outputs, first to last,
// reads back what it set, and reads the inputs as inputs.
TEST(ModelProfiles, DioOutputsCanBeDriven) {
    int dioModels = 0;
    for (const auto& row : models::modelTable()) {
        if (row.gpioPinType != 1 && row.gpioPinType != 2) continue;
        ++dioModels;
        boardmgr_test::ManagerBoard b(row.model);
        TeskCHwIoManager m;
        ASSERT_EQ(m.GPIOExportSysNode(), 1) << row.model;
        // Type 1 has 4 outputs, ids 64 to 67, and type 2 has 8, ids 64 to 71. The inputs checked
        // are as many, from id 48: up to 51 or 55.
        const unsigned int outputs = row.gpioPinType == 1 ? 4 : 8;
        for (unsigned int id = 64; id < 64 + outputs; ++id) {
            // 7 is neither low nor high, so a read that leaves it untouched fails the comparison
            // with 1.
            unsigned int level = 7;
            EXPECT_EQ(m.GPIOSetLevel(id, 1, 1), 1) << "model " << row.model << " id " << id;
            EXPECT_EQ(m.GPIOGetLevel(id, 1, &level), 1) << "model " << row.model << " id " << id;
            EXPECT_EQ(level, 1u) << "model " << row.model << " id " << id;
        }
        for (unsigned int id = 48; id < 48 + outputs; ++id) {
            unsigned int input = 7;
            EXPECT_EQ(m.GPIOGetDirection(id, 1, &input), 1) << "model " << row.model << " id " << id;
            EXPECT_EQ(input, 1u) << "model " << row.model << " id " << id;
        }
    }
    // Without this, a table with no row of type 1 or 2 would pass with nothing checked.
    EXPECT_GE(dioModels, 2);
}

}  // namespace
