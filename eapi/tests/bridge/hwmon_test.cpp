// The hardware-information road: the board's sensor groups, mapped to ids,
// read back by id in tenths of a kelvin, millivolts and rpm.
#include <cstring>

#include "eapi_bridge_support.h"

namespace {

using namespace eapi_test;

constexpr const char* kKybHwmon = "/sys/devices/platform/qeld_hwmon/hwmon/hwmon4/";

class EapiHardwareMonitor : public EapiBridgeTest {
protected:
    void setInput(const std::string& file, const std::string& value) const {
        board().writeFile(std::string(kKybHwmon) + file, value + "\n");
    }
    // The first list of a group call with the buffers a page passes.
    static std::string list(EApiStatus_t (*group)(char*, char*, unsigned int*, unsigned int*),
                            EApiStatus_t* status) {
        char ids[200] = {}, names[200] = {};
        unsigned int idLength = sizeof ids, nameLength = sizeof names;
        *status = group(ids, names, &idLength, &nameLength);
        return ids;
    }
};

struct Reading {
    uint32_t id;
    uint32_t value;
};

void expectReadings(std::initializer_list<Reading> readings) {
    for (const Reading& r : readings) {
        uint32_t value = 0;
        EXPECT_EQ(EApiBoardGetValue(r.id, &value), EAPI_STATUS_SUCCESS) << std::hex << r.id;
        EXPECT_EQ(value, r.value) << std::hex << r.id;
    }
}

// The Kyb mini PC's labelled sensors.
TEST_F(EapiHardwareMonitor, GroupsMapToIdsThatReadInTheStandardsUnits) {
    setInput("temp5_input", "-5500");  // "Motherboard Ambient (Memory)"
    setInput("temp1_input", "44500");  // "CPU Package"
    setInput("in3_input", "12345");    // "DC Input Voltage"
    setInput("fan1_input", "2750");    // "CPU FAN"
    startAndInitialize();

    EApiStatus_t status = 0;
    EXPECT_EQ(list(TeskGetSupportedTemperatureGroup, &status), "2,14,18,19,5");
    EXPECT_EQ(status, EAPI_STATUS_SUCCESS);
    EXPECT_EQ(list(TeskGetSupportedVoltageGroup, &status), "13,12,4,2,7");
    EXPECT_EQ(status, EAPI_STATUS_SUCCESS);
    EXPECT_EQ(list(TeskGetSupportedFanSpeedGroup, &status), "2,1");
    EXPECT_EQ(status, EAPI_STATUS_SUCCESS);

    expectReadings({
        {0x20005, 2677},   // group 5 "MEMORY": -5.5 degrees
        {0x20000, 3177},   // group 2 "CPU": 44.5 degrees
        {0xA1001, 12345},  // group 7 "DC IN": 12.345 V
        {0x22000, 2750},   // group 2 "CPU FAN"
    });
}

// A Super I/O board: its board temperature is group 1, the standard's
// system temperature.
class EapiSuperIoMonitor : public EapiHardwareMonitor {
protected:
    int model() const override { return 25; }
};

TEST_F(EapiSuperIoMonitor, TheBoardTemperatureIsTheSystemTemperature) {
    board().writeFile("/sys/devices/platform/nct61x6.2592/temp18_input", "-5500\n");
    board().writeFile("/sys/devices/platform/nct61x6.2592/temp19_input", "38123\n");
    startAndInitialize();
    EApiStatus_t status = 0;
    EXPECT_EQ(list(TeskGetSupportedTemperatureGroup, &status), "1,2");
    expectReadings({{0x20002, 2677}, {0x20000, 3113}});
}

TEST_F(EapiHardwareMonitor, IdsOfNoTableOrNotOnTheBoardAreUnsupported) {
    startAndInitialize();
    const int before = requests();
    uint32_t value = 77;
    // 0x20003 is in no table; 0x20002 (group 1) is not on this board.
    EXPECT_EQ(EApiBoardGetValue(0x20003, &value), EAPI_STATUS_UNSUPPORTED);
    EXPECT_EQ(EApiBoardGetValue(0x20002, &value), EAPI_STATUS_UNSUPPORTED);
    EXPECT_EQ(EApiBoardGetValue(0x22005, &value), EAPI_STATUS_UNSUPPORTED);
    EXPECT_EQ(value, 77u);
    // The board's temperature list was asked once, nothing was read.
    EXPECT_EQ(requests() - before, 1);
    EXPECT_EQ(requestsWith("\"temperaturegroup\""), 1);
    EXPECT_EQ(requestsWith("\"func\":\"temperature\""), 0);
}

TEST_F(EapiHardwareMonitor, AListThatDoesNotFitGivesTheSizesItNeeds) {
    startAndInitialize();
    char ids[4], names[4];
    std::memset(ids, 'x', sizeof ids);
    std::memset(names, 'x', sizeof names);
    unsigned int idLength = sizeof ids, nameLength = sizeof names;
    EXPECT_EQ(TeskGetSupportedVoltageGroup(ids, names, &idLength, &nameLength), EAPI_STATUS_MORE_DATA);
    EXPECT_EQ(idLength, 12u);
    EXPECT_GT(nameLength, 4u);
    EXPECT_EQ(std::string(ids, sizeof ids), "xxxx");

    std::string idList(idLength, 'x'), nameList(nameLength, 'x');
    EXPECT_EQ(TeskGetSupportedVoltageGroup(idList.data(), nameList.data(), &idLength, &nameLength),
              EAPI_STATUS_SUCCESS);
    EXPECT_STREQ(idList.c_str(), "13,12,4,2,7");
}

}  // namespace
