/*
 * Compares the lookup functions in models with expected results written out as data: the
 * translation of GPIO ids, the direction capabilities and the voltage resistor pairs. The tests
 * loop over models and ids and check ids without an entry as carefully as those with one, since
 * these must give the agreed "nothing here" answer. Everything the functions need is passed as an
 * argument, so no board is set up and the tests can run in any order.
 */
#include "models/hw_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

namespace {

using models::kGpioBankId;
using models::kNoGpioId;

// Expected translation of every id 0..127 and the bank id for one board kind.
struct Translation {
    int model;
    int pinType;
    std::map<uint32_t, uint32_t> ids;  // ids not listed give kNoGpioId
};

// Both ends are included and results rise by one with the id: range(48, 51, 4) gives 48 to 4, 49
// to 5, 50 to 6 and 51 to 7.
std::map<uint32_t, uint32_t> range(uint32_t from, uint32_t to, uint32_t firstResult) {
    std::map<uint32_t, uint32_t> m;
    for (uint32_t i = from; i <= to; ++i) m[i] = firstResult + (i - from);
    return m;
}

// Takes `a` by value, so the caller's map stays as it was. For an id in both maps insert keeps the
// entry of `a`; the ranges joined below do not overlap.
std::map<uint32_t, uint32_t> merged(std::map<uint32_t, uint32_t> a, const std::map<uint32_t, uint32_t>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(GpioIdTranslation, MatchesTheModelTables) {
    // Ids 48 to 51 become 4 to 7 and ids 64 to 67 become 0 to 3, so the higher ids take the lower
    // results.
    const auto dio = merged(range(48, 51, 4), range(64, 67, 0));
    // The same layout with eight ids on each side: 48 to 55 become 8 to 15 and 64 to 71 become 0
    // to 7.
    const auto dio16 = merged(range(48, 55, 8), range(64, 71, 0));
    // Written out id by id because the results follow no single run: they fall from 42 to 40, go
    // on from 37 to 33, then jump to 14.
    const std::map<uint32_t, uint32_t> model2 = {{0, 42}, {1, 41}, {2, 40}, {3, 37},  {4, 36},  {5, 35},  {6, 34},
                                                 {7, 33}, {8, 14}, {9, 15}, {10, 43}, {11, 44}, {12, 45}, {13, 46}};
    const Translation cases[] = {
        {7, 1, dio},
        {2, 1, dio},  // the pin type is looked at before the model
        {16, 2, dio16},
        {37, 2, dio16},
        {5, 7, dio16},  // any pin type but 0 and 1 takes the DIO16 row
        {2, 0, model2},
        {28, 0, range(0, 23, 0)},
        {29, 0, range(0, 23, 0)},
        {0, 0, range(0, 7, 0)},
        {13, 0, range(0, 7, 0)},
    };
    for (const auto& c : cases) {
        // Walks past the listed ids on purpose, so gaps are checked too: for the first case id 52
        // lies between the two ranges and must give kNoGpioId.
        for (uint32_t id = 0; id < 128; ++id) {
            auto it = c.ids.find(id);
            uint32_t want = it == c.ids.end() ? kNoGpioId : it->second;
            EXPECT_EQ(models::gpioIdToIoId(c.model, c.pinType, id), want)
                << "model " << c.model << " pin type " << c.pinType << " id " << id;
        }
        // The bank id comes back unchanged for every case, while the number just above it is an
        // unknown id like any other.
        EXPECT_EQ(models::gpioIdToIoId(c.model, c.pinType, kGpioBankId), kGpioBankId) << c.model;
        EXPECT_EQ(models::gpioIdToIoId(c.model, c.pinType, kGpioBankId + 1), kNoGpioId);
    }
}

TEST(GpioCapabilities, MatchTheModelTables) {
    using Caps = std::optional<std::pair<uint32_t, uint32_t>>;
    struct Case {
        int model;
        int pinType;
        // Decides the outcome for model 28: id 8 has both directions with 1 and no answer with -1.
        int extIo;
        uint32_t id;
        // The pair is inputs first, outputs second; an empty value means the call must fail.
        Caps want;
    };
    // For a single id the two numbers are 0 or 1. For the bank id they are masks with one bit per
    // line.
    const Caps in{{1, 0}}, out{{0, 1}}, both{{1, 1}}, none;
    // The masks agree with the single ids. Model 2 has inputs 0 to 8, bits 0 to 8, which is 0x1FF,
    // and outputs 9 to 13, which is 0x3E00. For DIO the bits follow the translated ids: 48 to 51
    // become 4 to 7, giving 0xF0.
    const Case cases[] = {
        // Model 2 answers by the caller's ids whatever the pin type.
        {2, 0, 0, 0, in},
        {2, 0, 0, 8, in},
        {2, 0, 0, 9, out},
        {2, 0, 0, 13, out},
        {2, 0, 0, 14, none},
        {2, 1, 0, 48, none},
        {2, 0, 0, kGpioBankId, Caps{{0x1FF, 0x3E00}}},
        {2, 1, 0, kGpioBankId, Caps{{0x1FF, 0x3E00}}},
        // Default pin type.
        {5, 0, 0, 0, both},
        {5, 0, 0, 7, both},
        {5, 0, 0, 8, none},
        {28, 0, 1, 8, both},
        {28, 0, 1, 23, both},
        {28, 0, 1, 24, none},
        {28, 0, -1, 8, none},
        {5, 0, 0, kGpioBankId, Caps{{0xFF, 0xFF}}},
        {28, 0, 1, kGpioBankId, Caps{{0xFFFFFF, 0xFFFFFF}}},
        {5, 0, 0, 48, none},
        // DIO.
        {16, 1, 0, 48, in},
        {16, 1, 0, 51, in},
        {16, 1, 0, 52, none},
        {16, 1, 0, 64, out},
        {16, 1, 0, 67, out},
        {16, 1, 0, 68, none},
        {16, 1, 0, 0, none},
        {16, 1, 0, kGpioBankId, Caps{{0xF0, 0x0F}}},
        // DIO16.
        {37, 2, 0, 55, in},
        {37, 2, 0, 71, out},
        {37, 2, 0, 72, none},
        {37, 2, 0, kGpioBankId, Caps{{0xFF00, 0x00FF}}},
        // Unknown pin type.
        {5, 3, 0, 0, none},
        {5, 3, 0, kGpioBankId, none},
    };
    for (const auto& c : cases) {
        // Two different patterns that no case expects, so a write on failure or a missing write on
        // success shows.
        uint32_t inputs = 0xAAAA, outputs = 0x5555;
        int rc = models::gpioSupportCaps(c.model, c.pinType, c.extIo, c.id, &inputs, &outputs);
        if (!c.want) {
            EXPECT_EQ(rc, -1) << c.model << "/" << c.pinType << "/" << c.id;
            EXPECT_EQ(inputs, 0xAAAAu);  // nothing written
            EXPECT_EQ(outputs, 0x5555u);
        } else {
            EXPECT_EQ(rc, 1) << c.model << "/" << c.pinType << "/" << c.id;
            EXPECT_EQ(inputs, c.want->first) << c.model << "/" << c.pinType << "/" << c.id;
            EXPECT_EQ(outputs, c.want->second) << c.model << "/" << c.pinType << "/" << c.id;
        }
    }
}

TEST(VoltageResistors, MatchTheModelTables) {
    using Pair = std::pair<uint32_t, uint32_t>;
    // Pairs by voltage id; every id not listed answers -2.
    struct Row {
        std::vector<int> models;
        // Keyed by voltage id, with the two numbers in the order the function writes them.
        std::map<int, Pair> pairs;
    };
    // Shared by the models in the last row, which have no table of their own.
    const std::map<int, Pair> others = {{1, {2, 0}}, {2, {5, 0}}, {3, {12, 0}}, {4, {1, 0}}};
    // Has no entry for id 3, so these five models must answer -2 there although `others` has a
    // pair for it.
    const std::map<int, Pair> vin7 = {{1, {1, 1}}, {2, {402, 100}}, {4, {1, 0}}, {7, {204, 12}}};
    const Row rows[] = {
        {{15}, {{1, {1, 1}}, {2, {402, 100}}, {3, {22, 2}}, {4, {1, 0}}}},
        {{16, 32}, {{1, {1, 0}}, {2, {1, 0}}, {3, {1, 0}}, {4, {1, 0}}, {10, {1, 0}}}},
        {{19}, {{1, {1, 1}}, {3, {12, 0}}, {4, {1, 0}}}},
        {{20, 21, 24, 31, 33}, vin7},
        {{23}, {{1, {1, 1}}, {2, {402, 100}}, {3, {204, 12}}, {4, {1, 0}}}},
        {{25}, {{1, {1, 1}}, {2, {402, 100}}, {3, {12, 0}}, {4, {1, 0}}, {7, {804, 47}}}},
        {{26}, {{1, {2, 0}}, {2, {5, 0}}, {3, {12, 0}}, {4, {1, 0}}, {10, {1, 0}}}},
        {{27}, {{1, {1, 1}}, {4, {1, 0}}, {7, {204, 12}}}},
        {{34},
         {{2, {1, 0}}, {4, {1, 0}}, {5, {1, 0}}, {7, {1, 0}}, {12, {1, 0}}, {13, {1, 0}}, {14, {1, 0}}, {15, {1, 0}}}},
        {{0, 1, 2, 13, 14, 36, 37}, others},
    };
    for (const auto& row : rows) {
        for (int model : row.models) {
            // Runs from 0 to 16, one step beyond the listed ids 1 to 15 at either end.
            for (int id = 0; id <= 16; ++id) {
                // 77 occurs in no expected pair, so an output left unwritten on success fails the
                // comparison.
                uint32_t first = 77, second = 77;
                int rc = models::voltageResistor(model, id, &first, &second);
                auto it = row.pairs.find(id);
                if (it == row.pairs.end()) {
                    EXPECT_EQ(rc, -2) << "model " << model << " id " << id;
                } else {
                    EXPECT_EQ(rc, 1) << "model " << model << " id " << id;
                    EXPECT_EQ(Pair(first, second), it->second) << "model " << model << " id " << id;
                }
            }
        }
    }
}

// Kept apart from the table because id 10 succeeds here with 0 and 0 as its numbers. Id 1 still
// gives 2 and 0, as in `others`, and id 7 is refused.
TEST(VoltageResistors, Models28And30ReadSensor10UnscaledWithoutAPair) {
    for (int model : {28, 30}) {
        uint32_t first = 0, second = 0;
        EXPECT_EQ(models::voltageResistor(model, 10, &first, &second), 1);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 0u);
        EXPECT_EQ(models::voltageResistor(model, 1, &first, &second), 1);
        EXPECT_EQ(std::make_pair(first, second), std::make_pair(2u, 0u));
        EXPECT_EQ(models::voltageResistor(model, 7, &first, &second), -2);
    }
}

}  // namespace
