// The hardware-monitor ids: the standard's sensor ids (and the extension
// ids above them) against the board stack's sensor numbers, which are also
// the group numbers of the supported-sensor lists.
#pragma once

#include <cstdint>
#include <optional>

namespace eapi {

enum class SensorKind { kTemperature, kFan, kVoltage };

struct Sensor {
    SensorKind kind;
    int number;  // temperature 1..21, fan 1..5, voltage 1..15

    bool operator==(const Sensor&) const = default;
};

// The sensor behind an id; nullopt for an id of no table.
std::optional<Sensor> sensorOfId(uint32_t id);
// The id of a group; nullopt for a group of no table.
std::optional<uint32_t> idOfGroup(SensorKind kind, int group);

}  // namespace eapi
