/*
 * Checks that the mixed back-end sends a reading to the embedded controller (EC) or to the Super
 * I/O chip as the model configuration says. The fixture puts both chips on an emulated board. A
 * test then writes a configuration and only afterwards constructs the control, which takes its
 * routing from that file. Readings are compared with the emulated chips' own values, so a wrong
 * route shows up as a wrong number. The last test drives the sensor lookup on its own, without a
 * board.
 */
#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "board_log_reader.h"
#include "emu/sensor_boards.h"
#include "mixed/multi_io_control.h"

namespace {

using boardio::ModelConfig;
using boardio::MultiIoControl;
using emu::boards::ModelConfigFixture;
using emu::testing::BoardTest;
namespace bt = boardio::testing;

class MixedBackEnd : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        emu::boards::addBaseLayout(board());
        emu::boards::addSioDevice(board());
        emu::boards::addEcHwmon(board(), 3);
        bt::freshLibraryState();
    }
    // The file has to be written before the object is built, because the constructor reads it: the
    // test without a file finds the load failures logged as soon as the object exists.
    std::unique_ptr<MultiIoControl> make(const ModelConfigFixture& f) {
        emu::boards::writeModelConfig(board(), f);
        auto m = std::make_unique<MultiIoControl>();
        // The EC type decides which EC input serves a sensor id, so the channels expected in the
        // tests are those of type 3.
        m->ecType = 3;
        return m;
    }
    // Each pair is a sensor name and its IO type text, "1" for the EC and "0" for the Super I/O.
    // The other settings keep the fixture's defaults.
    static ModelConfigFixture sensors(std::vector<std::pair<std::string, std::string>> s) {
        ModelConfigFixture f;
        f.sensors = std::move(s);
        return f;
    }
};

TEST_F(MixedBackEnd, EachSensorReadsFromTheChipItsEntryNames) {
    auto m = make(sensors({{"TMP_TCPU", "1"}, {"TMP_TMB", "0"}}));
    EXPECT_STREQ(m->GetName(), "MultiIoControl");
    EXPECT_EQ(m->ioType, 2);
    float t = -99.0f;
    EXPECT_EQ(m->GetTemperature(2, &t), 1);
    EXPECT_FLOAT_EQ(t, emu::boards::ecTempValue(1) / 1000.0f);  // EC type 3: CPU on temp1
    EXPECT_EQ(m->GetTemperature(1, &t), 1);
    EXPECT_FLOAT_EQ(t, emu::boards::sioTempValue(18) / 1000.0f);  // Super I/O system temperature
    // The successful reads overwrote the marker, so it is set again to show that the refused call
    // leaves the output alone.
    t = -99.0f;
    // Neither temperature 3 nor fan 1 has an entry here. Such a sensor gives -2 instead of falling
    // back to one of the chips.
    EXPECT_EQ(m->GetTemperature(3, &t), -2);
    int rpm = -1;
    EXPECT_EQ(m->GetFanSpeed(1, &rpm), -2);
    EXPECT_EQ(t, -99.0f);
    EXPECT_EQ(rpm, -1);
    EXPECT_EQ(bt::countContaining(bt::logLines(board()),
                                  "[MultiIoControl] : GetTemperature, tmpType = 2, ioType = 1, ecType = 3"),
              1);
    // The refused read is logged too, with ioType 0, although no chip was chosen for it.
    EXPECT_EQ(bt::countContaining(bt::logLines(board()),
                                  "[MultiIoControl] : GetTemperature, tmpType = 3, ioType = 0, ecType = 3"),
              1);
}

TEST_F(MixedBackEnd, VoltagesKeepTheirDividersOnlyOnTheSuperIo) {
    auto m = make(sensors({{"VOLT_VCORE", "0"}, {"VOLT_VRTC", "1"}, {"FAN_FCPU", "1"}}));
    // A round input makes the divider visible: 1000 mV * (30 + 10) / 10 = 4000 mV, read as 4.0 V.
    board().writeFile(std::string(emu::boards::kSioDevice) + "/in0_input", "1000\n");
    float v = 0;
    EXPECT_EQ(m->GetVoltage(1, 30, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(m->GetVoltage(10, 30, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, emu::boards::ecVoltValue(0) / 1000.0f);  // EC type 3: RTC on in0, unscaled
    int rpm = 0;
    EXPECT_EQ(m->GetFanSpeed(2, &rpm), 1);
    EXPECT_EQ(rpm, emu::boards::ecFanValue(2));
}

TEST_F(MixedBackEnd, MissingModelConfigurationRoutesEverythingToTheSuperIo) {
    board().remove(emu::boards::kModelConfigPath);
    // Built directly, since make() would write the file that has to be missing.
    MultiIoControl m;
    auto lines = bt::logLines(board());
    for (const char* text : {"Failed to get model config type data.", "Failed to get gpio config data.",
                             "Failed to get fanIo io config data.", "Failed to get wdtIo config data.",
                             "Failed to get hardWare ioType config data."}) {
        EXPECT_EQ(bt::countContaining(lines, std::string("[MultiIoControl] : GetModelConfig - ") + text), 1) << text;
    }
    EXPECT_EQ(board().readFile(emu::boards::kModelConfigPath), "<?xml version=\"1.0\"?>\n<Config>\n</Config>");
    EXPECT_EQ(m.gpioIoType, 0);
    EXPECT_EQ(m.fanIoType, 0);
    EXPECT_EQ(m.wdtIoType, 0);
    // The map is filled even though the file names no sensor, so lookups do not meet the empty
    // map, which they answer with 0.
    EXPECT_EQ(m.modelConfig().getHwIoTypeMap().size(), 23u);
    EXPECT_EQ(bt::countContaining(lines,
                                  "[MultiIoControl] : MultiIoControl, gpioIoType = 0, fanIoType = 0, "
                                  "wdtIoType = 0"),
              1);
    float t = -99.0f;
    // The default of 0 covers the GPIO, fan and watchdog types. A temperature without a usable
    // entry is still refused, with its output untouched.
    EXPECT_EQ(m.GetTemperature(1, &t), -2);
    EXPECT_EQ(m.GetTemperature(2, &t), -2);
    EXPECT_EQ(t, -99.0f);
}

TEST_F(MixedBackEnd, IoTypeTextsMeanTheEcOnlyWhenExactlyOne) {
    struct Case {
        const char* text;
        int io;
    };
    // "01", " 1" and "1 " would all be 1 if read as numbers, so these cases pin down an exact text
    // comparison.
    for (const Case& c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 0}, Case{"01", 0}, Case{" 1", 0}, Case{"1 ", 0}}) {
        ModelConfigFixture f;
        f.gpio = f.fan = f.wdt = c.text;
        f.confType = "7";
        auto m = make(f);
        EXPECT_EQ(m->gpioIoType, c.io) << c.text;
        EXPECT_EQ(m->fanIoType, c.io) << c.text;
        EXPECT_EQ(m->wdtIoType, c.io) << c.text;
        EXPECT_EQ(m->modelConfig().getModelConfType(), 7);
    }
    ModelConfigFixture f;
    f.confType = "abc";
    EXPECT_EQ(make(f)->modelConfig().getModelConfType(), 0);
}

TEST_F(MixedBackEnd, GpioThroughTheEcHasNoExtensionHeader) {
    ModelConfigFixture f;
    f.gpio = "1";
    auto m = make(f);
    bool supported = true;
    EXPECT_EQ(m->GpioGetExtIoSupportByVORDAN(&supported), 1);
    EXPECT_FALSE(supported);
}

TEST(ModelConfigLookup, SensorNamesByFamilyAndId) {
    ModelConfig c;
    IO_TYPE io = EC;
    EXPECT_EQ(c.GetHWIoType(boardio::HW_TEMPERATURE, 1, &io), 0);  // empty map: not read yet
    std::map<std::string, std::string> map = {
        {"TMP_TMB", "0"}, {"TMP_TCPU", "1"}, {"TMP_TMEM", ""}, {"VOLT_VRTC", "1"}, {"FAN_FSYS4", "01"}};
    c.setHWIoTypeMap(map);
    struct Case {
        boardio::HW_FUNCTION function;
        int id;
        int rc;
        IO_TYPE io;
    };
    const Case cases[] = {
        {boardio::HW_TEMPERATURE, 1, 1, SIO},  {boardio::HW_TEMPERATURE, 2, 1, EC},
        {boardio::HW_TEMPERATURE, 5, -2, EC},  // empty text
        {boardio::HW_TEMPERATURE, 3, -2, EC},  // no entry
        {boardio::HW_VOLTAGE, 10, 1, EC},      {boardio::HW_FAN_SPEED, 5, 1, SIO},
        {boardio::HW_TEMPERATURE, 0, -2, EC},  {boardio::HW_TEMPERATURE, 6, -2, EC},
        {boardio::HW_TEMPERATURE, 7, -2, EC},  {boardio::HW_TEMPERATURE, 8, -2, EC},
        {boardio::HW_TEMPERATURE, 17, -2, EC}, {boardio::HW_TEMPERATURE, -1, -2, EC},
        {boardio::HW_VOLTAGE, 5, -2, EC},      {boardio::HW_VOLTAGE, 9, -2, EC},
        {boardio::HW_FAN_SPEED, 0, -2, EC},    {static_cast<boardio::HW_FUNCTION>(3), 1, -2, EC},
    };
    for (const auto& k : cases) {
        // Starts as EC, so the rows with -2 expect EC because a failed lookup leaves the output as
        // it was. The text "01" of FAN_FSYS4 is not empty, so it succeeds and means SIO.
        IO_TYPE got = EC;
        EXPECT_EQ(c.GetHWIoType(k.function, k.id, &got), k.rc) << k.function << "/" << k.id;
        EXPECT_EQ(got, k.io) << k.function << "/" << k.id;
    }
    EXPECT_STREQ(boardio::HwSensorName(boardio::HW_TEMPERATURE, 16), "TMP_TVCCGT");
    // An id past the end of a family has no name, and the caller gets a null pointer to check for.
    EXPECT_EQ(boardio::HwSensorName(boardio::HW_VOLTAGE, 11), nullptr);
}

}  // namespace
