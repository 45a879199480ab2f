/*
 * Checks the mapping between the board's sensor groups and the standard's sensor ids in both
 * directions. A table fixes the pairs, a walk over the group ranges shows that no two groups share
 * an id, and a last test covers ids that belong to no group.
 */
#include <gtest/gtest.h>

#include <set>

#include "sensor_ids.h"

namespace {

using eapi::idOfGroup;
using eapi::Sensor;
using eapi::sensorOfId;
using eapi::SensorKind;

struct Row {
    SensorKind kind;
    int group;
    uint32_t id;
};

// The board's sensor numbers are the group numbers: temperature 1 is the
// board's "motherboard" sensor (the standard's system temperature), voltage
// 7 its "dc_in".
TEST(SensorIds, GroupsAndIds) {
    // The ids have to be spelled out because they follow no single rule: temperature 1 and 2 are
    // 0x20002 and 0x20000, and voltage 6 to 8 lie outside the 0x21000 range.
    const Row rows[] = {
        {SensorKind::kTemperature, 1, 0x20002},  {SensorKind::kTemperature, 2, 0x20000},
        {SensorKind::kTemperature, 3, 0x20001},  {SensorKind::kTemperature, 4, 0x20004},
        {SensorKind::kTemperature, 5, 0x20005},  {SensorKind::kTemperature, 14, 0x2000E},
        {SensorKind::kTemperature, 21, 0x20015}, {SensorKind::kFan, 1, 0x22001},
        {SensorKind::kFan, 2, 0x22000},          {SensorKind::kFan, 3, 0x22002},
        {SensorKind::kFan, 4, 0x22003},          {SensorKind::kFan, 5, 0x22004},
        {SensorKind::kVoltage, 1, 0x21004},      {SensorKind::kVoltage, 2, 0x21014},
        {SensorKind::kVoltage, 3, 0x2101C},      {SensorKind::kVoltage, 4, 0x2100C},
        {SensorKind::kVoltage, 5, 0x21018},      {SensorKind::kVoltage, 6, 0xA3000},
        {SensorKind::kVoltage, 7, 0xA1001},      {SensorKind::kVoltage, 8, 0xA1000},
        {SensorKind::kVoltage, 9, 0x21008},      {SensorKind::kVoltage, 10, 0x21010},
        {SensorKind::kVoltage, 11, 0x21020},     {SensorKind::kVoltage, 12, 0x21024},
        {SensorKind::kVoltage, 13, 0x21028},     {SensorKind::kVoltage, 14, 0x2102C},
        {SensorKind::kVoltage, 15, 0x21030},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(idOfGroup(r.kind, r.group), r.id) << "group " << r.group;
        EXPECT_EQ(sensorOfId(r.id), (Sensor{r.kind, r.group})) << std::hex << r.id;
    }
}

TEST(SensorIds, EveryIdBelongsToOneSensor) {
    std::set<uint32_t> seen;
    // The counts are the highest group numbers of each kind; a group added to the tables needs a
    // higher count here and a row above.
    for (auto [kind, count] : {std::pair{SensorKind::kTemperature, 21}, std::pair{SensorKind::kFan, 5},
                               std::pair{SensorKind::kVoltage, 15}}) {
        for (int g = 1; g <= count; ++g) {
            auto id = idOfGroup(kind, g);
            // The assertion stops the test before an empty result is dereferenced.
            ASSERT_TRUE(id) << g;
            // insert() reports false for an id already seen, also across kinds, since the set is
            // shared by the three loops.
            EXPECT_TRUE(seen.insert(*id).second) << std::hex << *id;
            EXPECT_EQ(sensorOfId(*id), (Sensor{kind, g}));
        }
        // Groups start at 1, so both 0 and the number after the last group must have no id.
        EXPECT_FALSE(idOfGroup(kind, 0));
        EXPECT_FALSE(idOfGroup(kind, count + 1));
    }
}

TEST(SensorIds, IdsOfNoTable) {
    // 0x20003 is no group's (group 3 is the chipset's 0x20001); fan 6 and
    // the standard's other ranges have none either.
    for (uint32_t id : {0x20003u, 0x20016u, 0x22005u, 0x21000u, 0xA1002u, 0u, 0xFFFFFFFFu})
        EXPECT_FALSE(sensorOfId(id)) << std::hex << id;
}

}  // namespace
