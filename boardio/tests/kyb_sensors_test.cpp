/*
 * Checks how the Kyb monitor turns the label and input files of a hwmon directory into sensor ids,
 * readings and group lists. A test writes the files with layout() and then builds a Monitor, which
 * settles at construction which sensors exist; later file changes alter readings but not that set.
 * Readers return 1 for a value, 0 for a failed read, -1 for an id outside the tables and -2 for a
 * known id without a sensor on this board. Group lists return 1, or -3 when a buffer is too small.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "emu/sensor_boards.h"
#include "kyb/kyb_hw_monitor.h"

namespace {

using emu::boards::KybInput;
using emu::testing::BoardTest;
using Monitor = boardio::KybHwMonitor::KybHwMonitor;

// What one group call returned. The lengths go in as capacities and come back as the sizes needed,
// terminators included.
struct Lists {
    int rc = 0;
    std::string ids, names;
    unsigned idLength = 0, nameLength = 0;
};

// Calls a group function with buffers full of '#', so untouched bytes can be recognised
// afterwards. It is a template so that it takes both the lambdas around member functions and a
// plain free function.
template <class Fn>
Lists groups(Fn fn, unsigned idCapacity = 64, unsigned nameCapacity = 128) {
    std::vector<char> ids(idCapacity + 1, '#'), names(nameCapacity + 1, '#');
    // One byte beyond the announced capacity holds a terminator, so a buffer the call left alone
    // still reads as a string: capacity 4 gives "####".
    ids.back() = names.back() = '\0';
    Lists l;
    l.idLength = idCapacity;
    l.nameLength = nameCapacity;
    l.rc = fn(ids.data(), names.data(), &l.idLength, &l.nameLength);
    l.ids = ids.data();
    l.names = names.data();
    return l;
}

class KybSensors : public BoardTest {
protected:
    std::string hwmon;
    // Has to run before a Monitor is built, since the constructor looks for the directory and its
    // labels. The path is kept so that tests can rewrite input files later.
    void layout(const std::vector<KybInput>& inputs) {
        emu::boards::addBaseLayout(board());
        hwmon = emu::boards::addKybHwmon(board(), inputs);
    }
    Lists temperatures(Monitor& m, unsigned idCap = 64, unsigned nameCap = 128) {
        return groups([&](char* i, char* n, unsigned* il, unsigned* nl) { return m.GetTempSensorGroup(i, n, il, nl); },
                      idCap, nameCap);
    }
};

// Inputs are in thousandths, so 52000 reads as 52.0. The lengths count the terminator: "2,14"
// needs 5 bytes and "TCPU,TPCH" needs 10.
TEST_F(KybSensors, TwoLabelledTemperaturesMakeTheGroupList) {
    layout({{"temp", 1, "CPU Package\n", "48000\n"}, {"temp", 2, "PCH\n", "52000\n"}});
    Monitor m;
    EXPECT_EQ(m.hwmonPath(), "/sys/devices/platform/qeld_hwmon/hwmon/hwmon4");
    Lists l = temperatures(m);
    EXPECT_EQ(l.rc, 1);
    EXPECT_EQ(l.ids, "2,14");
    EXPECT_EQ(l.names, "TCPU,TPCH");
    EXPECT_EQ(l.idLength, 5u);
    EXPECT_EQ(l.nameLength, 10u);
    float t = 0;
    EXPECT_EQ(m.GetTemperature(14, &t), 1);
    EXPECT_FLOAT_EQ(t, 52.0f);

    // Too small for the ids: sizes needed come back, buffers stay as they were.
    Lists small = temperatures(m, 4, 128);
    EXPECT_EQ(small.rc, -3);
    EXPECT_EQ(small.ids, "####");
    EXPECT_EQ(small.names, std::string(128, '#'));
    EXPECT_EQ(small.idLength, 5u);
    EXPECT_EQ(small.nameLength, 10u);
    // Names one byte short fail the whole call even though the ids fit; the exact sizes 5 and 10
    // pass.
    EXPECT_EQ(temperatures(m, 5, 9).rc, -3);
    EXPECT_EQ(temperatures(m, 5, 10).rc, 1);
}

TEST_F(KybSensors, AReadingOf255DegreesHidesTheSensorForGood) {
    layout({{"temp", 1, "dGPU\n", "255000\n"},
            {"temp", 2, "Internal Ambient\n", "255000\n"},
            {"temp", 3, "CPU Package\n", "40000\n"}});
    // The first readings are judged here. Both sensors at 255000 are dropped, and the plausible
    // values written next do not bring them back.
    Monitor m;
    board().writeFile(hwmon + "/temp1_input", "50000\n");
    board().writeFile(hwmon + "/temp2_input", "30000\n");
    float t = -99.0f;
    EXPECT_EQ(m.GetTemperature(17, &t), -2);
    EXPECT_EQ(m.GetTemperature(18, &t), -2);
    EXPECT_EQ(t, -99.0f);
    Lists l = temperatures(m);
    EXPECT_EQ(l.ids, "2");
    EXPECT_EQ(l.names, "TCPU");
    // A later reading of 255 on a known sensor is a reading like any other.
    board().writeFile(hwmon + "/temp3_input", "255000\n");
    EXPECT_EQ(m.GetTemperature(2, &t), 1);
    EXPECT_FLOAT_EQ(t, 255.0f);
}

// "DGPU" differs in case and is ignored, so id 17 reads 61.0 from the first input and not 62.0.
// The lower-case "cpu fan" likewise leaves fan 1 without a sensor.
TEST_F(KybSensors, LabelsAreComparedTrimmedAndWithCase) {
    layout({{"temp", 1, " dGPU \n", "61000\n"},
            {"temp", 2, "DGPU\n", "62000\n"},
            {"temp", 3, "\tPCH\r\n", "63000\n"},
            {"fan", 1, "cpu fan\n", "1000\n"}});
    Monitor m;
    float t = 0;
    EXPECT_EQ(m.GetTemperature(17, &t), 1);
    EXPECT_FLOAT_EQ(t, 61.0f);
    EXPECT_EQ(m.GetTemperature(14, &t), 1);
    EXPECT_FLOAT_EQ(t, 63.0f);
    int rpm = 0;
    EXPECT_EQ(m.GetFanSpeed(1, &rpm), -2);
    EXPECT_EQ(boardio::KybHwMonitor::trimStr(" \t\r\n"), "");
}

// Fan ids in the list are not those GetFanSpeed() takes. Listed id 1 is SYS, yet GetFanSpeed(1)
// reads the CPU fan, which is listed as 2; SYS is read with 3.
TEST_F(KybSensors, FansUseTheReaderIdsButListBoardWideIds) {
    layout({{"fan", 1, "CPU FAN\n", "2400\n"},
            {"fan", 2, "System FAN1\n", "1800\n"},
            {"fan", 3, "System FAN1\n", "900\n"},
            {"fan", 4, "Liquid Cooler FAN PUMP\n", "3000\n"}});
    Monitor m;
    int rpm = -1;
    EXPECT_EQ(m.GetFanSpeed(3, &rpm), 1);
    EXPECT_EQ(rpm, 1800);  // the first label in listing order keeps the entry
    EXPECT_EQ(m.GetFanSpeed(1, &rpm), 1);
    EXPECT_EQ(rpm, 2400);
    rpm = -1;
    EXPECT_EQ(m.GetFanSpeed(6, &rpm), -1);
    EXPECT_EQ(m.GetFanSpeed(0, &rpm), -1);
    EXPECT_EQ(m.GetFanSpeed(4, &rpm), -2);
    EXPECT_EQ(rpm, -1);
    Lists l =
        groups([&](char* i, char* n, unsigned* il, unsigned* nl) { return m.GetFanSpeedSensorGroup(i, n, il, nl); });
    EXPECT_EQ(l.rc, 1);
    EXPECT_EQ(l.ids, "2,1,5");
    EXPECT_EQ(l.names, "CPU,SYS,SYS4");
}

TEST_F(KybSensors, TemperatureAndVoltageIdsOutsideTheTables) {
    layout({{"temp", 1, "CPU Package\n", "40000\n"},
            {"in", 0, "DC Input Voltage\n", "19100\n"},
            {"in", 1, "Memory Voltage\n", "1200\n"}});
    Monitor m;
    float v = -99.0f;
    // None of these ids is in the temperature table, hence -1. Id 1 below is in it but has no
    // input on this board, hence -2.
    for (int id : {3, 0, -1, 22, 4}) EXPECT_EQ(m.GetTemperature(id, &v), -1) << id;
    EXPECT_EQ(m.GetTemperature(1, &v), -2);
    for (int id : {1, 3, 16}) EXPECT_EQ(m.GetVoltage(id, &v), -1) << id;
    EXPECT_EQ(m.GetVoltage(2, &v), -2);
    EXPECT_EQ(v, -99.0f);
    EXPECT_EQ(m.GetVoltage(7, &v), 1);
    EXPECT_FLOAT_EQ(v, 19.1f);
    Lists l =
        groups([&](char* i, char* n, unsigned* il, unsigned* nl) { return m.GetVoltageSensorGroup(i, n, il, nl); });
    // The list does not follow the input numbers: in1 comes before in0 here.
    EXPECT_EQ(l.ids, "15,7");
    EXPECT_EQ(l.names, "VMEMORY,DC_IN");
    // An input that became unreadable: 0, output untouched.
    board().remove(hwmon + "/in1_input");
    v = -99.0f;
    // The sensor stays known after its file is gone, so the failure is 0 and not -2.
    EXPECT_EQ(m.GetVoltage(15, &v), 0);
    EXPECT_EQ(v, -99.0f);
}

TEST_F(KybSensors, WithoutTheControllerNothingIsListed) {
    emu::boards::addBaseLayout(board());
    Monitor m;
    EXPECT_EQ(m.hwmonPath(), "");
    float t = -99.0f;
    EXPECT_EQ(m.GetTemperature(2, &t), -2);
    EXPECT_EQ(m.GetTemperature(3, &t), -1);
    Lists l = temperatures(m);
    // An empty list is a success with both lengths 0. Not even a terminator is written, so callers
    // must look at the length before reading the buffer.
    EXPECT_EQ(l.rc, 1);
    EXPECT_EQ(l.idLength, 0u);
    EXPECT_EQ(l.nameLength, 0u);
    EXPECT_EQ(l.ids, std::string(64, '#'));
}

TEST_F(KybSensors, SingletonServesTheFreeFunctions) {
    layout(emu::boards::kybMiniPcInputs());
    // The free functions share one Monitor, which would keep the files of an earlier layout.
    // Resetting before makes it read this board, and resetting at the end keeps this board out of
    // later tests.
    Monitor::ResetInstanceForTesting();
    float t = 0;
    EXPECT_EQ(boardio::GetTemperatureFromKybEc(2, &t), 1);
    EXPECT_FLOAT_EQ(t, 48.0f);
    int rpm = 0;
    EXPECT_EQ(boardio::GetFanSpeedFromKybEc(3, &rpm), 1);
    EXPECT_EQ(rpm, 1800);
    Lists l = groups(boardio::GetCurrentThermalSensorGroupOnDevice);
    EXPECT_EQ(l.ids, "2,14,18,19,5");
    EXPECT_EQ(l.names, "TCPU,TPCH,TEC,TCPUVRM,TMEM");
    Monitor::ResetInstanceForTesting();
}

}  // namespace
