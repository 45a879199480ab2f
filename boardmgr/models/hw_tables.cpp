/*
 * Answers three questions about a model from fixed tables and ranges: which library line a GPIO id
 * means, which directions it allows, and which resistor pair scales a voltage sensor. The
 * functions keep no changing state and need no call order. Both GPIO functions take the caller's
 * ids, so the result of gpioIdToIoId must not be fed into gpioSupportCaps.
 */
#include "models/hw_tables.h"

#include <array>
#include <optional>
#include <utility>

namespace models {
namespace {

// Model 2 wires its header pins to scattered Super I/O lines.
constexpr std::array<uint32_t, 14> kModel2Pins = {42, 41, 40, 37, 36, 35, 34, 33, 14, 15, 43, 44, 45, 46};

// Both ends are included.
bool in(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

}  // namespace

uint32_t gpioIdToIoId(int model, int pinType, uint32_t id) {
    // The whole-bank id passes through unchanged for every model and pin type.
    if (id == kGpioBankId) return kGpioBankId;
    if (pinType == 1) {
        if (in(id, 48, 51)) return id - 48 + 4;
        if (in(id, 64, 67)) return id - 64;
        return kNoGpioId;
    }
    // Any pin type other than 0 and 1 takes this 16-line layout: id 50 becomes 10 and id 71
    // becomes 7.
    if (pinType != 0) {
        if (in(id, 48, 55)) return id - 48 + 8;
        if (in(id, 64, 71)) return id - 64;
        return kNoGpioId;
    }
    // The caller's id is the position in the table: 0 gives 42, 8 gives 14, and 14 or above gives
    // kNoGpioId.
    if (model == 2) return id < kModel2Pins.size() ? kModel2Pins[id] : kNoGpioId;
    if (model == 28 || model == 29) return id <= 23 ? id : kNoGpioId;
    return id <= 7 ? id : kNoGpioId;
}

int gpioSupportCaps(int model, int pinType, int extIo, uint32_t id, uint32_t* inputs, uint32_t* outputs) {
    std::optional<std::pair<uint32_t, uint32_t>> caps;
    if (model == 2) {
        // Asked with the caller's ids: 0..8 are inputs, 9..13 outputs, as
        // the bank masks say.
        if (id == kGpioBankId)
            caps = {0x1FF, 0x3E00};
        else if (id <= 8)
            caps = {1, 0};
        else if (id <= 13)
            caps = {0, 1};
    } else if (pinType == 0) {
        // The bank is 24 lines wide with extended I/O and 8 without. Here extIo decides the width,
        // whereas gpioIdToIoId goes by the model number.
        if (id == kGpioBankId)
            caps = extIo == 1 ? std::pair<uint32_t, uint32_t>{0xFFFFFF, 0xFFFFFF}
                              : std::pair<uint32_t, uint32_t>{0xFF, 0xFF};
        else if (id <= 7 || (id <= 23 && extIo == 1))
            caps = {1, 1};
    } else if (pinType == 1) {
        // The mask bits follow the line numbers of gpioIdToIoId: ids 48..51 are bits 4..7, ids
        // 64..67 are bits 0..3.
        if (id == kGpioBankId)
            caps = {0xF0, 0x0F};
        else if (in(id, 48, 51))
            caps = {1, 0};
        else if (in(id, 64, 67))
            caps = {0, 1};
    } else if (pinType == 2) {
        if (id == kGpioBankId)
            caps = {0xFF00, 0x00FF};
        else if (in(id, 48, 55))
            caps = {1, 0};
        else if (in(id, 64, 71))
            caps = {0, 1};
    }
    // A null output pointer gives the same -1 as an unknown id, and neither output is written.
    if (!caps || !inputs || !outputs) return -1;
    *inputs = caps->first;
    *outputs = caps->second;
    return 1;
}

int voltageResistor(int model, int voltageType, uint32_t* first, uint32_t* second) {
    using Pair = std::pair<uint32_t, uint32_t>;
    // Pairs by voltage id 1..15; nullopt where the model has no such sensor.
    using Row = std::array<std::optional<Pair>, 16>;
    // Cells are placed by voltage id and the rest stay empty. The index is not checked, so ids in
    // these lists must stay within 0..15; slot 0 is never read.
    auto row = [](std::initializer_list<std::pair<int, Pair>> cells) {
        Row r{};
        for (const auto& [id, pair] : cells) r[id] = pair;
        return r;
    };
    static const Row model15 = row({{1, {1, 1}}, {2, {402, 100}}, {3, {22, 2}}, {4, {1, 0}}});
    static const Row ecBoards = row({{1, {1, 0}}, {2, {1, 0}}, {3, {1, 0}}, {4, {1, 0}}, {10, {1, 0}}});
    static const Row model19 = row({{1, {1, 1}}, {3, {12, 0}}, {4, {1, 0}}});
    static const Row vin7 = row({{1, {1, 1}}, {2, {402, 100}}, {4, {1, 0}}, {7, {204, 12}}});
    static const Row model23 = row({{1, {1, 1}}, {2, {402, 100}}, {3, {204, 12}}, {4, {1, 0}}});
    static const Row model25 = row({{1, {1, 1}}, {2, {402, 100}}, {3, {12, 0}}, {4, {1, 0}}, {7, {804, 47}}});
    static const Row model26 = row({{1, {2, 0}}, {2, {5, 0}}, {3, {12, 0}}, {4, {1, 0}}, {10, {1, 0}}});
    static const Row model27 = row({{1, {1, 1}}, {4, {1, 0}}, {7, {204, 12}}});
    static const Row mixed = row({{1, {2, 0}}, {2, {5, 0}}, {3, {12, 0}}, {4, {1, 0}}});
    static const Row kybEc = row(
        {{2, {1, 0}}, {4, {1, 0}}, {5, {1, 0}}, {7, {1, 0}}, {12, {1, 0}}, {13, {1, 0}}, {14, {1, 0}}, {15, {1, 0}}});
    static const Row others = row({{1, {2, 0}}, {2, {5, 0}}, {3, {12, 0}}, {4, {1, 0}}});

    // Comes before the pointer check, so an id out of range gives -2 even with null pointers, and
    // it keeps the array index below within bounds.
    if (voltageType < 1 || voltageType > 15) return -2;
    if (!first || !second) return -1;
    // Models 28 and 30 read sensor 10 unscaled: success without a pair.
    if ((model == 28 || model == 30) && voltageType == 10) return 1;

    // Models without a case below, 0 included, keep this row: model 1 with sensor 3 gives 12 and
    // 0.
    const Row* r = &others;
    switch (model) {
        case 15:
            r = &model15;
            break;
        case 16:
        case 32:
            r = &ecBoards;
            break;
        case 19:
            r = &model19;
            break;
        case 20:
        case 21:
        case 24:
        case 31:
        case 33:
            r = &vin7;
            break;
        case 23:
            r = &model23;
            break;
        case 25:
            r = &model25;
            break;
        case 26:
            r = &model26;
            break;
        case 27:
            r = &model27;
            break;
        case 28:
        case 30:
            r = &mixed;
            break;
        case 34:
            r = &kybEc;
            break;
        default:
            break;
    }
    const auto& cell = (*r)[voltageType];
    // An empty cell means no such sensor: model 21 has a pair for sensor 7 (204 and 12) but gets
    // -2 for sensor 3.
    if (!cell) return -2;
    *first = cell->first;
    *second = cell->second;
    return 1;
}

}  // namespace models
