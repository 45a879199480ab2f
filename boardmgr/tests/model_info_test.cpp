#include "model_info/model_info.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "boardio/boardio.h"
#include "model_test_support.h"
#include "models/model_table.h"
#include "util/util.h"

namespace {

using boardmgr_test::ModelBoard;

struct Columns {
    int gpioType, gpioPinType, wdtType, hwmonType, usbType, buzzer, fanIo, gpioIo, wdtIo, ec;
    bool operator==(const Columns&) const = default;
};

Columns columnsOf(const ModelInfo& m) {
    return {m.mGpioType,          m.mGpioPinType, m.mWdtType,    m.mHwmonType, m.mUsbType,
            m.mBuzzerControlType, m.mFanIoType,   m.mGpioIoType, m.mWdtIoType, m.mECType};
}

std::ostream& operator<<(std::ostream& os, const Columns& c) {
    return os << c.gpioType << "," << c.gpioPinType << "," << c.wdtType << "," << c.hwmonType << "," << c.usbType << ","
              << c.buzzer << "," << c.fanIo << "," << c.gpioIo << "," << c.wdtIo << "," << c.ec;
}

// One board of each back-end kind, as its profile lays it out.
TEST(ModelIdentification, OneBoardOfEachBackEndKind) {
    struct Case {
        int model;
        Columns columns;
        std::vector<std::string> modules;
    };
    const Case cases[] = {
        // Super I/O board; the profile's OEM record puts GPIO on the SMBus expander.
        {5, {2, 0, 1, 1, 3, 0, 0, 0, 0, 0}, {"gpio_it8013", "wdt-nuvwdts", "hwmon-nct6116d"}},
        // Embedded-controller board: "it5125" for GPIO, watchdog and sensors.
        {16,
         {3, 1, 2, 2, 1, 0, 1, 1, 1, 1},
         {"it5125", "gpio_it5125", "it5125", "wdt_it5125", "it5125", "hwmon_it5125", "usb-power-ctrl-it5125"}},
        // Mixed back-end.
        {28,
         {4, 0, 2, 3, 1, 3, 1, 0, 1, 3},
         {"gpio_nct6116d", "gpio_it8013", "it5125", "wdt_it5125", "hwmon-nct6116d", "it5125", "hwmon_it5125",
          "usb-power-ctrl-it5125"}},
        // Kyb mini PC: no GPIO, the platform watchdog and sensor drivers and the WMI driver.
        {34, {5, 0, 3, 4, 3, 0, 0, 0, 0, 0}, {"tavri_qeld_wdt", "qeld_hwmon", "tavri_qeld_wmi"}},
        // No hardware monitor, watchdog or power schedule: GPIO and USB only.
        {36, {1, 0, 1, 1, 2, 0, 0, 0, 0, 0}, {"gpio_nct6116d", "usb-power-ctrl-nct6116d"}},
    };
    for (const auto& c : cases) {
        ModelBoard b(c.model);
        ModelInfo& m = b.identify();
        EXPECT_EQ(m.mCurrentModelType, c.model);
        EXPECT_TRUE(m.isModelSupported());
        EXPECT_EQ(m.mModelName, models::rowOf(c.model).nameKeys.front());
        EXPECT_EQ(columnsOf(m), c.columns) << "model " << c.model;
        EXPECT_EQ(b.modprobes(), c.modules) << "model " << c.model;
        EXPECT_EQ(m.mIoType, 0);
    }
}

TEST(ModelIdentification, EveryProfileIdentifiesAsItsModel) {
    ModelBoard first(0);
    ModelInfo& m = first.identify();
    for (const auto& row : models::modelTable()) {
        // Each profile's identity laid over the same tree (a full board per
        // model is slow; the device layouts have tests of their own).
        emu_models::addModelIdentity(first.board(), row.model);
        m.mModelName = UTIL::GetModelName();
        m.mCurrentModelType = 0;
        m.init();
        EXPECT_EQ(m.mCurrentModelType, row.model) << m.mModelName;
    }
}

// A board of each model identifies itself and loads its drivers without an
// error line: on a board an error line means a fault.
TEST(ModelIdentification, EveryModelBoardIdentifiesWithoutAnErrorLine) {
    for (const auto& row : models::modelTable()) {
        ModelBoard b(row.model);
        b.identify();
        EXPECT_FALSE(b.logged("[error]")) << "model " << row.model << ":\n" << b.log();
    }
}

TEST(ModelIdentification, EveryKeyNamesItsOwnModelAndTheTestOrderSettlesOverlaps) {
    ModelBoard b(0);
    ModelInfo& m = b.identify();
    auto identify = [&m](const std::string& name) {
        m.mModelName = name;
        m.mCurrentModelType = 0;
        m.init();
        return m.mCurrentModelType;
    };
    for (const auto& row : models::modelTable()) {
        for (const auto& key : row.nameKeys) {
            if (key != "KBS-09A") {
                EXPECT_EQ(identify(key), row.model) << key;
            }
        }
    }

    struct Case {
        std::string name;
        int model;
    };
    const Case cases[] = {
        {"KBS-09A", 9},             // listed by models 9 and 11
        {"KBS-12A-T", 15},          // contains a model-12 key; 15 is tried first
        {"KBS-17A-EC", 32},         // 32 before 17
        {"KBS-24A-R", 31},          // 31 before 24
        {"  kbs-13c rev.B\n", 13},  // case and surrounding white space do not matter
        {"Board KBE-16D", 16},      // a key anywhere in the name
        {"KBS-1", 0},
        {"", 0},  // the empty name matches nothing
    };
    for (const auto& c : cases) EXPECT_EQ(identify(c.name), c.model) << c.name;
}

TEST(ModelIdentification, UnidentifiedBoardGetsTheModelZeroColumns) {
    ModelBoard b(0);
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.mCurrentModelType, 0);
    EXPECT_FALSE(m.isModelSupported());
    EXPECT_EQ(m.mModelName, "Generic Board X100");
    // No OEM record: Super I/O GPIO of the default pin type.
    EXPECT_EQ(columnsOf(m), (Columns{1, 0, 1, 1, 3, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(m.mDmiData->mDmiStringAvailable);
    EXPECT_FALSE(b.board().exists("/usr/lib/Brivanta/modelConfig.xml"));
    EXPECT_EQ(m.GenerateModelConfig(0), 1);
    // The drivers of the model-0 columns are still loaded.
    EXPECT_EQ(b.modprobes(), (std::vector<std::string>{"gpio_nct6116d", "wdt-nuvwdts", "hwmon-nct6116d"}));
    EXPECT_TRUE(b.logged("MODEL 0"));
    // No column names the WMI driver: nothing to load, no failure.
    EXPECT_FALSE(b.logged("Enable QELD Wmi Driver FAIL"));
    EXPECT_FALSE(b.logged("Enable GPIO Driver FAIL"));
}

TEST(DriverLoading, AModuleModprobeCannotLoadFailsItsStepOnly) {
    ModelBoard b(28);
    b.board().writeFile(b.board().stateDir() + "/state/modprobe-missing", "it5125\n");
    b.identify();
    // Every module is still tried, "it5125" once for each step that lists it.
    EXPECT_EQ(b.modprobes(),
              (std::vector<std::string>{"gpio_nct6116d", "gpio_it8013", "it5125", "wdt_it5125", "hwmon-nct6116d",
                                        "it5125", "hwmon_it5125", "usb-power-ctrl-it5125"}));
    EXPECT_TRUE(b.logged("[UTIL] : Get ProbeModule modprobe: FATAL: Module it5125 not found"));
    EXPECT_FALSE(b.logged("Enable GPIO Driver FAIL"));
    EXPECT_TRUE(b.logged("Enable WDT Driver FAIL"));
    EXPECT_TRUE(b.logged("Enable Hwmon Driver FAIL"));
    EXPECT_FALSE(b.logged("Enable USB Driver FAIL"));
    EXPECT_TRUE(b.board().exists("/sys/module/wdt_it5125"));
}

TEST(ModelIdentification, NoBoardNameAtAllIsModelZero) {
    ModelBoard b("empty");
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.mModelName, "");
    EXPECT_EQ(m.mCurrentModelType, 0);
}

TEST(ModelIdentification, GpioColumnsFromTheOemRecord) {
    struct Case {
        std::string record;  // empty: none
        int gpioType, pinType;
        bool gpioSupported;
    };
    const Case cases[] = {
        {emu_models::oemRecord(0, "12000"), 5, 0, false},
        {emu_models::oemRecord(10, "12000"), 1, 0, true},
        {emu_models::oemRecord(20, "12000"), 2, 0, true},
        {emu_models::oemRecord(21, "12000"), 2, 0, true},
        {emu_models::oemRecord(22, "12000"), 1, 0, true},
        {emu_models::oemRecord(30, "12000"), 1, 0, true},
        {emu_models::oemRecord(39, "12000"), 3, 1, true},
        {emu_models::oemRecord(40, "12000"), 3, 1, true},
        {emu_models::oemRecord(44, "12000"), 3, 1, true},
        {emu_models::oemRecord(45, "12000"), 1, 0, true},
        {"nolv10BRV000004000000012000", 1, 0, true},  // the prefix test is case-sensitive: unparsed
        {"NOLV10BRV0000040000", 1, 0, true},          // too short: unparsed
        {"", 1, 0, true},
    };
    for (const auto& c : cases) {
        ModelBoard b(7);  // both GPIO columns from DMI
        if (c.record.empty())
            b.removeOemRecord();
        else
            b.setOemRecord(c.record);
        ModelInfo& m = b.identify();
        EXPECT_EQ(m.mCurrentModelType, 7);
        EXPECT_EQ(m.mGpioType, c.gpioType) << c.record;
        EXPECT_EQ(m.mGpioPinType, c.pinType) << c.record;
        EXPECT_EQ(m.isGPIOSupported(), c.gpioSupported) << c.record;
        // No GPIO: the GPIO driver step is skipped altogether.
        auto mods = b.modprobes();
        bool gpioModule =
            std::any_of(mods.begin(), mods.end(), [](const std::string& s) { return s.find("gpio") == 0; });
        EXPECT_EQ(gpioModule, c.gpioSupported) << c.record;
    }
}

TEST(ModelIdentification, FixedColumnsIgnoreTheOemRecord) {
    ModelBoard b(34);
    b.setOemRecord(emu_models::oemRecord(40, "12000"));
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.mGpioType, 5);     // model 34 never has GPIO
    EXPECT_EQ(m.mGpioPinType, 1);  // but its pin type comes from the record
    EXPECT_FALSE(m.isGPIOSupported());
}

TEST(ModelIdentification, GpioSwitchedOffByBoardName) {
    ModelBoard b(10);
    b.setBoardName("KBS-10A-NG\n");
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.mCurrentModelType, 10);
    EXPECT_EQ(m.mGpioType, 2);
    EXPECT_FALSE(m.isGPIOSupported());
    EXPECT_EQ(b.modprobes(), (std::vector<std::string>{"wdt-nuvwdts", "hwmon-nct6116d"}));
    EXPECT_FALSE(m.isCpuTemperatureFromChipset());

    ModelBoard b11(11);
    b11.setBoardName("KBS-11C\n");
    ModelInfo& m11 = b11.identify();
    EXPECT_EQ(m11.mCurrentModelType, 11);
    EXPECT_TRUE(m11.isGPIOSupported());
    EXPECT_TRUE(m11.isCpuTemperatureFromChipset());
}

TEST(ModelIdentification, SupportPredicatesFollowTheModel) {
    // hw monitor, watchdog, power schedule, fan control, buzzer, I2C, USB driver
    struct Case {
        int model;
        bool hw, wdt, pwr, fan, beep, i2c, usb;
    };
    const Case cases[] = {
        {0, true, true, true, true, true, true, false},    {1, true, true, true, false, false, true, false},
        {2, true, true, true, false, true, true, false},   {16, true, true, true, true, true, true, true},
        {27, true, true, true, true, false, true, false},  {33, true, true, true, true, false, true, false},
        {35, true, true, true, false, false, false, true}, {36, false, false, false, false, false, false, true},
        {37, true, true, true, true, false, true, false},  {30, true, true, true, true, true, true, true},
    };
    ModelBoard b(0);
    ModelInfo& m = b.identify();
    for (const auto& c : cases) {
        m.mCurrentModelType = c.model;
        EXPECT_EQ(m.isHwMonitorSupported(), c.hw) << c.model;
        EXPECT_EQ(m.isWDTSupported(), c.wdt) << c.model;
        EXPECT_EQ(m.isPwrScheduleSupported(), c.pwr) << c.model;
        EXPECT_EQ(m.isFanControlSupported(), c.fan) << c.model;
        EXPECT_EQ(m.isBeepSupported(), c.beep) << c.model;
        EXPECT_EQ(m.isI2cSupported(), c.i2c) << c.model;
        EXPECT_EQ(m.isUsbSupported(), c.usb) << c.model;
    }
}

TEST(ModelIdentification, ColumnGettersAreTotal) {
    ModelBoard b(0);
    ModelInfo& m = b.identify();
    for (int model : {8, 38, -5}) {
        EXPECT_EQ(m.GetWDTAccessType(model), 1);
        EXPECT_EQ(m.GetUSBAccessType(model), 3);
        EXPECT_EQ(m.GetECType(model), 0);
        EXPECT_EQ(m.GetGpioAccessType(model), 1);  // DMI column, no record
    }
    EXPECT_EQ(m.GetECType(30), 4);
    EXPECT_EQ(m.GetBuzzerControlType(25), 2);
}

// modelConfig.xml read back through libboardio.
std::vector<std::string> modelConfig(const std::string& element, const std::vector<std::string>& names) {
    std::vector<std::string> values(names.size());
    GetConfigByTagNameNFileName(element.c_str(), static_cast<int>(names.size()), names.data(), values.data(),
                                "modelConfig.xml");
    return values;
}

TEST(ModelConfig, WrittenForTheMixedBackEndModels) {
    struct Case {
        int model;
        std::string confType;
        std::vector<std::string> sensors, sources;
    };
    const Case cases[] = {
        {26,
         "1",
         {"TMP_TMB", "TMP_TCPU", "TMP_TM2", "TMP_TMEM", "TMP_TVCORE", "TMP_TVCC", "TMP_TSENSOR1", "TMP_TSENSOR2",
          "TMP_TSENSOR3", "VOLT_VCORE", "VOLT_V3VCC", "VOLT_V5V", "VOLT_V12V", "VOLT_VRTC", "FAN_FSYS", "FAN_FCPU",
          "FAN_FSYS2", "FAN_FSYS3", "FAN_FSYS4"},
         {"0", "1", "1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "1", "1", "1", "1", "1"}},
        {28,
         "2",
         {"TMP_TMB", "TMP_TCPU", "TMP_TCPUNOTPECI", "TMP_TM2", "TMP_TVCORE", "TMP_TPCH", "VOLT_VCORE", "VOLT_V3VCC",
          "VOLT_V5V", "VOLT_V12V", "VOLT_VRTC", "FAN_FSYS", "FAN_FCPU", "FAN_FSYS2", "FAN_FSYS3"},
         {"1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "1", "1", "1", "1"}},
        {30,
         "3",
         {"TMP_TMB", "TMP_TCPU", "TMP_TCPUNOTPECI", "TMP_TM2", "TMP_TVCORE", "TMP_TPCH", "TMP_TM2WIFI", "TMP_TVCCGT",
          "VOLT_VCORE", "VOLT_V3VCC", "VOLT_V5V", "VOLT_V12V", "VOLT_VRTC", "FAN_FSYS", "FAN_FCPU"},
         {"1", "1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "1", "1"}},
    };
    for (const auto& c : cases) {
        ModelBoard b(c.model);
        // A stale file from an earlier start is rewritten.
        b.board().writeFile("/usr/lib/Brivanta/modelConfig.xml",
                            "<?xml version=\"1.0\"?>\n<Config>\n<MODEL><MODEL_CONF_TYPE>9</MODEL_CONF_TYPE>"
                            "<MODEL_NAME>old</MODEL_NAME></MODEL>\n</Config>");
        ModelInfo& m = b.identify();
        EXPECT_EQ(m.mCurrentModelType, c.model);
        EXPECT_EQ(modelConfig("MODEL", {"MODEL_NAME", "MODEL_CONF_TYPE"}),
                  (std::vector<std::string>{models::rowOf(c.model).nameKeys.front(), c.confType}))
            << c.model;
        EXPECT_EQ(modelConfig("FAN_IoType", {"FAN"}), std::vector<std::string>{"1"});
        EXPECT_EQ(modelConfig("GPIO_IoType", {"GPIO"}), std::vector<std::string>{"0"});
        EXPECT_EQ(modelConfig("WDT_IoType", {"WDT"}), std::vector<std::string>{"1"});
        EXPECT_EQ(modelConfig("HW_Monitor_IoType", c.sensors), c.sources) << c.model;
    }
}

TEST(ModelConfig, NotWrittenForOtherModels) {
    for (int model : {5, 16, 34}) {
        ModelBoard b(model);
        EXPECT_EQ(b.identify().GenerateModelConfig(static_cast<unsigned>(model)), 1);
        EXPECT_FALSE(b.board().exists("/usr/lib/Brivanta/modelConfig.xml")) << model;
    }
}

TEST(ModelConfig, AFailedWriteIsLoggedAndConstructionGoesOn) {
    ModelBoard b(28);
    // A folder where the file should be: nothing can be written.
    b.board().mkdirs("/usr/lib/Brivanta/modelConfig.xml");
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.mCurrentModelType, 28);
    EXPECT_EQ(m.GenerateModelConfig(28), 0);
    EXPECT_TRUE(b.logged("Fail to set model name tag to model config, model = 28"));
    EXPECT_EQ(b.modprobes().size(), 8u);  // driver loading still ran
}

}  // namespace
