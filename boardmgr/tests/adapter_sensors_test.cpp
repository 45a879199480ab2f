// Sensor reads and lists of the adapter on one board of each kind (Super
// I/O, embedded controller, mixed back-end, Kyb mini PC), the screening of
// readings, the fan renumbering and the voltage dividers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "emu/dmi.h"
#include "emu/fan_attributes.h"
#include "emu/sensor_boards.h"
#include "emu_profiles/model_profiles.h"
#include "models/model_table.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

struct Reading {
    int result;
    float value;
};
Reading temperature(CHwIoAdapter& a, int id) {
    float v = 0;
    int r = a.HwmGetTemperature(id, &v);
    return {r, v};
}
Reading voltage(CHwIoAdapter& a, int id) {
    float v = 0;
    int r = a.HwmGetVoltage(id, &v);
    return {r, v};
}
std::pair<int, int> fanSpeed(CHwIoAdapter& a, int id) {
    int v = 0;
    int r = a.HwmGetFanSpeed(id, &v);
    return {r, v};
}
// libboardio's own reading of a voltage input, with a divider.
float rawVoltage(int id, unsigned first = 0, unsigned second = 0) {
    float v = 0;
    EXPECT_EQ(::HwmGetVoltage(id, first, second, &v), 1) << id;
    return v;
}

struct Lists {
    int result;
    std::string ids, names;
    unsigned idLength, nameLength;
};
enum class Kind { Temperature, Fan, Voltage };
Lists list(CHwIoAdapter& a, Kind kind, unsigned idLength = 256, unsigned nameLength = 256) {
    char ids[256], names[256];
    std::memset(ids, 'x', sizeof ids);
    std::memset(names, 'x', sizeof names);
    ids[255] = names[255] = '\0';
    int r = kind == Kind::Temperature ? a.HwmGetSupportedTemperatureGroup(ids, names, &idLength, &nameLength)
            : kind == Kind::Fan       ? a.HwmGetSupportedFanSpeedGroup(ids, names, &idLength, &nameLength)
                                      : a.HwmGetSupportedVoltageGroup(ids, names, &idLength, &nameLength);
    return {r, ids, names, idLength, nameLength};
}

void setFanMap(const ManagerBoard& b, int model, const std::string& map) {
    std::string record = emu_models::oemRecordFor(model);
    record.replace(record.size() - 5, 5, map);
    emu::setDmiOemString(b.board(), 8, record);
}

TEST(AdapterSensors, ReadsOnEachKindOfBoard) {
    struct Case {
        int model;
        std::vector<std::pair<int, float>> temperatures;  // id, degrees
        std::vector<int> unsupportedTemperatures;
        std::vector<std::pair<int, int>> fans;  // id, rpm
    };
    const Case cases[] = {
        // Super I/O: the board and CPU sensors only.
        {25, {{1, 38.123f}, {2, 39.123f}}, {3, 4, 14, 21}, {{1, 1255}, {2, 1255}}},
        // Embedded controller: more sensors, but the CPU (NOT PECI) one only on 28 and 30.
        {16, {{1, 33.333f}, {2, 31.111f}, {4, 32.222f}, {8, 37.777f}}, {3}, {{1, 1000}}},
        // Mixed back-end, model 30: id 3 allowed.
        {30, {{1, 33.333f}, {3, 32.222f}, {16, 38.888f}}, {}, {{1, 1000}}},
        // Kyb mini PC: libboardio's answers as they are, fans renumbered.
        {34, {{2, 48.0f}, {14, 52.0f}, {18, 36.0f}}, {1}, {{1, 1800}, {2, 2400}}},
    };
    for (const auto& c : cases) {
        ManagerBoard b(c.model);
        CHwIoAdapter a;
        for (auto [id, degrees] : c.temperatures) {
            auto r = temperature(a, id);
            EXPECT_EQ(r.result, 1) << c.model << " T" << id;
            EXPECT_NEAR(r.value, degrees, 0.001) << c.model << " T" << id;
        }
        for (int id : c.unsupportedTemperatures) {
            auto r = temperature(a, id);
            EXPECT_EQ(r.result, -2) << c.model << " T" << id;
            EXPECT_EQ(r.value, -1.0f) << c.model << " T" << id;
        }
        for (auto [id, rpm] : c.fans) EXPECT_EQ(fanSpeed(a, id), std::make_pair(1, rpm)) << c.model << " F" << id;
    }
}

TEST(AdapterSensors, TemperatureScreening) {
    {
        // 300 degrees is a failed reading on a Super I/O board...
        ManagerBoard b(25);
        b.board().writeFile(std::string(emu::boards::kSioDevice) + "/temp18_input", "300000\n");
        CHwIoAdapter a;
        auto r = temperature(a, 1);
        EXPECT_EQ(r.result, -1);
        EXPECT_FLOAT_EQ(r.value, 300.0f);
        // ...and id 3 is refused without a reading there.
        EXPECT_TRUE(b.logged("CHwIoAdapter", "HwmGetTemperature(tmpType=1)"));
        EXPECT_EQ(temperature(a, 3).result, -2);
        EXPECT_TRUE(b.logged("CHwIoAdapter", "tmpType is not supported"));
    }
    {
        // ...while the Kyb mini PC's answer passes unchecked.
        ManagerBoard b(34);
        auto inputs = emu::boards::kybMiniPcInputs();
        inputs[0].value = "300000\n";  // "CPU Package"
        emu::boards::addKybHwmon(b.board(), inputs);
        CHwIoAdapter a;
        auto r = temperature(a, 2);
        EXPECT_EQ(r.result, 1);
        EXPECT_FLOAT_EQ(r.value, 300.0f);
    }
}

TEST(AdapterSensors, CpuTemperatureFromTheChipsetOnSomeModel11Boards) {
    // Board names are matched trimmed and upper-cased.
    for (auto [name, degrees] : {std::pair<std::string, float>{" kbs-11b \n", emu::boards::pchTempValue() / 1000.0f},
                                 {"KBS-11A\n", emu::boards::sioTempValue(19) / 1000.0f}}) {
        ManagerBoard b(11);
        b.board().writeFile("/sys/class/dmi/id/board_name", name);
        CHwIoAdapter a;
        ASSERT_EQ(a.modelInfo().mCurrentModelType, 11) << name;
        auto r = temperature(a, 2);
        EXPECT_EQ(r.result, 1) << name;
        EXPECT_FLOAT_EQ(r.value, degrees) << name;
    }
}

TEST(AdapterSensors, FanIdsFollowTheDmiFanMap) {
    // Super I/O io fan 1 (chip fan 2) runs at a fixed, different speed.
    struct Case {
        std::string map;
        std::pair<int, int> fan2;
    };
    const int fixed = 51 * emu::kFanMaxRpm / 255;
    const Case cases[] = {
        {"12000", {1, fixed}},  // entry 1 is io fan 1
        {"10000", {1, fixed}},  // a 0 in position 1 keeps index 1
        {"21000", {1, 1255}},   // entry 1 is io fan 0
        {"19000", {-2, -1}},    // entry 1 is no fan
    };
    for (const auto& c : cases) {
        ManagerBoard b(25);
        setFanMap(b, 25, c.map);
        const std::string dev = emu::boards::kSioDevice;
        b.board().writeFile(dev + "/fan2_mode", "0\n");
        b.board().writeFile(dev + "/pwm2", "51\n");
        CHwIoAdapter a;
        EXPECT_EQ(fanSpeed(a, 2), c.fan2) << c.map;
        EXPECT_EQ(fanSpeed(a, 6), std::make_pair(-2, -1)) << c.map;  // no sixth entry in the map
    }
}

// A fan the model does not list is no fan, even where libboardio would
// read an input there (model 16 lists "2,1" and has an input 3). Fan 6,
// the "vicha_fan_in" input no list names, is still read where it exists.
TEST(AdapterSensors, AFanTheModelDoesNotListIsRefused) {
    struct Case {
        int model;
        int fan;
    };
    for (const Case& c : {Case{16, 3}, Case{16, 4}, Case{1, 2}}) {
        ManagerBoard b(c.model);
        CHwIoAdapter a;
        EXPECT_EQ(fanSpeed(a, c.fan), std::make_pair(-2, -1)) << c.model << " F" << c.fan;
    }
    ManagerBoard b(14);
    b.board().writeFile("/sys/devices/platform/nct61x6.2592/fan6_input", "1234\n");
    CHwIoAdapter a;
    EXPECT_EQ(fanSpeed(a, 6), std::make_pair(1, 1234));
}

TEST(AdapterSensors, KybFanSixIsNoFan) {
    ManagerBoard b(34);
    CHwIoAdapter a;
    EXPECT_EQ(fanSpeed(a, 6), std::make_pair(-1, -1));
}

TEST(AdapterSensors, VoltageDividers) {
    {
        // Model 25's DC IN is the chip's fifth input behind 804:47.
        ManagerBoard b(25);
        CHwIoAdapter a;
        auto r = voltage(a, 7);
        EXPECT_EQ(r.result, 1);
        EXPECT_NEAR(r.value, rawVoltage(5, 804, 47), 1e-4);
        EXPECT_NEAR(voltage(a, 3).value, rawVoltage(3, 12, 0), 1e-4);
        EXPECT_EQ(voltage(a, 5).result, -2);
        EXPECT_EQ(voltage(a, 5).value, -1.0f);
    }
    {
        // Models 28 and 30 read VRTC unscaled.
        ManagerBoard b(28);
        CHwIoAdapter a;
        auto r = voltage(a, 10);
        EXPECT_EQ(r.result, 1);
        EXPECT_FLOAT_EQ(r.value, rawVoltage(10));
        EXPECT_EQ(voltage(a, 7).result, -2);
    }
    {
        ManagerBoard b(34);
        CHwIoAdapter a;
        EXPECT_EQ(voltage(a, 1).result, -2);
        EXPECT_NEAR(voltage(a, 7).value, 19.1f, 1e-4);
    }
}

// What the pages and the demo show of a model board: every rail it lists
// reads near its nominal value, as the model's dividers scale it.
TEST(AdapterSensors, EveryModelsRailsReadAsAHealthyBoards) {
    struct Range {
        const char* name;
        float low, high;
    };
    const Range ranges[] = {{"VCORE", 0.6f, 1.6f},     {"5V Vol", 4.75f, 5.25f},   {"+5VSB IN", 4.75f, 5.25f},
                            {"12V Vol", 11.4f, 12.6f}, {"3.3V Vol", 3.13f, 3.47f}, {"+3VSB IN", 3.13f, 3.47f},
                            {"DC IN", 9.0f, 28.0f},    {"VTT", 0.8f, 1.3f},        {"2.5V Vol", 2.37f, 2.63f},
                            {"VRTC", 2.5f, 3.4f},      {"1.2V Vol", 1.14f, 1.26f}, {"SYSTEM_CURRENT", 0.0f, 20.0f}};
    int rails = 0;
    for (const auto& row : models::modelTable()) {
        if (row.hwmonType < 1 || row.hwmonType > 3) continue;
        ManagerBoard b(row.model);
        CHwIoAdapter a;
        const Lists l = list(a, Kind::Voltage);
        ASSERT_EQ(l.result, 1) << row.model;
        if (l.ids.empty()) continue;
        std::vector<std::string> ids, names;
        for (std::string::size_type at = 0; at <= l.ids.size();) {
            const auto comma = std::min(l.ids.find(',', at), l.ids.size());
            ids.push_back(l.ids.substr(at, comma - at));
            at = comma + 1;
        }
        for (std::string::size_type at = 0; at <= l.names.size();) {
            const auto comma = std::min(l.names.find(',', at), l.names.size());
            names.push_back(l.names.substr(at, comma - at));
            at = comma + 1;
        }
        ASSERT_EQ(ids.size(), names.size()) << row.model;
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string what = "model " + std::to_string(row.model) + " " + names[i];
            const Range* range = nullptr;
            for (const Range& r : ranges)
                if (names[i] == r.name) range = &r;
            ASSERT_TRUE(range) << what << ": no nominal value known";
            const Reading r = voltage(a, std::stoi(ids[i]));
            // Some models list a rail their table gives no divider for: it
            // reads as unsupported, which is another matter.
            if (r.result != 1) continue;
            EXPECT_GE(r.value, range->low) << what;
            EXPECT_LE(r.value, range->high) << what;
            ++rails;
        }
    }
    EXPECT_GT(rails, 0);
}

TEST(AdapterSensors, ListsOnEachKindOfBoard) {
    struct Case {
        int model;
        Kind kind;
        std::string ids, names;
    };
    const Case cases[] = {
        {25, Kind::Temperature, "1,2", "MB,CPU"},
        {25, Kind::Voltage, "1,2,3,4,7", "VCORE,5V Vol,12V Vol,3.3V Vol,DC IN"},
        {25, Kind::Fan, "2,1", "CPU,SYSTEM"},
        {16, Kind::Temperature, "1,2,4,5,6,7,8", "MB,CPU,VCORE,MEM,M2MKEY,M2BKEY,M2EKEY"},
        {16, Kind::Voltage, "1,2,3,4,10", "VCORE,5V Vol,12V Vol,3.3V Vol,VRTC"},
        {16, Kind::Fan, "2,1", "CPU,SYSTEM"},  // no DMI record
        {30, Kind::Temperature, "1,2,3,4,9,14,15,16", "MB,CPU,CPU (NOT PECI),VCORE,M2,PCH,M2WIFI,VCCGTTdGPU"},
        {26, Kind::Temperature, "1,2,4,5,9,10,11,12,13", "MB,CPU,VCORE,MEM,M2,VCC,Sensor1,Sensor2,Sensor3"},
        {1, Kind::Fan, "1", "SYSTEM"},
        {1, Kind::Voltage, "1,5,7,8", "VCORE,+5VSB IN,DC IN,VTT"},
        {32, Kind::Fan, "1,4", "GPU,HDD"},
        {32, Kind::Voltage, "1,2,3,4", "VCORE,5V Vol,12V Vol,3.3V Vol"},
        // The Kyb mini PC's lists come from its controller's labels.
        {34, Kind::Temperature, "2,14,18,19,5", "TCPU,TPCH,TEC,TCPUVRM,TMEM"},
        {34, Kind::Fan, "2,1", "CPU,SYS"},
        {34, Kind::Voltage, "13,12,4,2,7", "VCCIN,PLUS3VSB_IN,V3VCC,V5V,DC_IN"},
    };
    for (const auto& c : cases) {
        ManagerBoard b(c.model);
        CHwIoAdapter a;
        auto l = list(a, c.kind);
        const std::string what = "model " + std::to_string(c.model) + " kind " + std::to_string(int(c.kind));
        EXPECT_EQ(l.result, 1) << what;
        EXPECT_EQ(l.ids, c.ids) << what;
        EXPECT_EQ(l.names, c.names) << what;
        EXPECT_EQ(l.idLength, c.ids.size() + 1) << what;
        EXPECT_EQ(l.nameLength, c.names.size() + 1) << what;
    }
}

TEST(AdapterSensors, FanListFromTheDmiFanMap) {
    ManagerBoard b(25);
    setFanMap(b, 25, "12345");
    CHwIoAdapter a;
    auto l = list(a, Kind::Fan);
    EXPECT_EQ(l.result, 1);
    EXPECT_EQ(l.ids, "2,1,3,4,5");
    EXPECT_EQ(l.names, "CPU,SYSTEM,CHA2,CHA3,CHA4");
    EXPECT_TRUE(b.logged("CHwIoAdapter", "HwmGetSupportedFanSpeedGroup mDmiStringAvailable : 1"));
}

TEST(AdapterSensors, ListBuffersTooSmall) {
    ManagerBoard b(16);
    CHwIoAdapter a;
    // Exactly the room needed.
    auto fits = list(a, Kind::Voltage, 11, 35);
    EXPECT_EQ(fits.result, 1);
    EXPECT_EQ(fits.ids, "1,2,3,4,10");
    // One byte short on either side: nothing copied, the needs come back.
    for (auto [idLength, nameLength] : {std::pair{10u, 35u}, std::pair{11u, 34u}}) {
        auto l = list(a, Kind::Voltage, idLength, nameLength);
        EXPECT_EQ(l.result, -4);
        EXPECT_EQ(l.ids[0], 'x');
        EXPECT_EQ(l.names[0], 'x');
        EXPECT_EQ(std::make_pair(l.idLength, l.nameLength), std::make_pair(11u, 35u));
    }
    char buffer[8];
    unsigned length = 8;
    EXPECT_EQ(a.HwmGetSupportedTemperatureGroup(buffer, nullptr, &length, &length), -1);
    EXPECT_EQ(a.HwmGetSupportedFanSpeedGroup(buffer, buffer, nullptr, &length), -1);

    // The Kyb controller's "too small" is reported the manager's way.
    ManagerBoard kyb(34);
    CHwIoAdapter k;
    auto l = list(k, Kind::Temperature, 2, 2);
    EXPECT_EQ(l.result, -4);
    EXPECT_EQ(std::make_pair(l.idLength, l.nameLength), std::make_pair(13u, 27u));
}

TEST(AdapterSensors, AFailingBoardLockIsLoggedAndReadsFail) {
    ManagerBoard b(25);
    CHwIoAdapter a;
    boardmgr_test::PoisonedBoardLock poisoned;
    auto t = temperature(a, 1);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.value, -1.0f);
    EXPECT_EQ(fanSpeed(a, 1), std::make_pair(0, -1));
    EXPECT_EQ(voltage(a, 1).result, 0);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetTemperature Failed : "));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetFanSpeed Failed : "));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "GetVoltage Failed : "));
}

}  // namespace
