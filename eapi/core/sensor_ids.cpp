#include "sensor_ids.h"

#include <array>
#include <span>

namespace eapi {
namespace {

// Element i is group i + 1. The first three temperatures are the system,
// CPU and chipset sensors of the standard (0x20002, 0x20000, 0x20001);
// from group 4 on the id is 0x20000 + group.
constexpr std::array<uint32_t, 21> kTemperatureIds = {
    0x20002, 0x20000, 0x20001, 0x20004, 0x20005, 0x20006, 0x20007, 0x20008, 0x20009, 0x2000A, 0x2000B,
    0x2000C, 0x2000D, 0x2000E, 0x2000F, 0x20010, 0x20011, 0x20012, 0x20013, 0x20014, 0x20015};
constexpr std::array<uint32_t, 5> kFanIds = {0x22001, 0x22000, 0x22002, 0x22003, 0x22004};
constexpr std::array<uint32_t, 15> kVoltageIds = {0x21004, 0x21014, 0x2101C, 0x2100C, 0x21018,
                                                  0xA3000, 0xA1001, 0xA1000, 0x21008, 0x21010,
                                                  0x21020, 0x21024, 0x21028, 0x2102C, 0x21030};

std::span<const uint32_t> tableOf(SensorKind kind) {
    switch (kind) {
    case SensorKind::kTemperature:
        return kTemperatureIds;
    case SensorKind::kFan:
        return kFanIds;
    case SensorKind::kVoltage:
        return kVoltageIds;
    }
    return {};
}

}  // namespace

std::optional<Sensor> sensorOfId(uint32_t id) {
    for (SensorKind kind : {SensorKind::kTemperature, SensorKind::kFan, SensorKind::kVoltage}) {
        auto table = tableOf(kind);
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == id) return Sensor{kind, static_cast<int>(i) + 1};
    }
    return std::nullopt;
}

std::optional<uint32_t> idOfGroup(SensorKind kind, int group) {
    auto table = tableOf(kind);
    if (group < 1 || static_cast<size_t>(group) > table.size()) return std::nullopt;
    return table[static_cast<size_t>(group) - 1];
}

}  // namespace eapi
