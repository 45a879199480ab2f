// Which sensors a tab offers and shows, and the conversions of readings.
#include <gtest/gtest.h>

#include "SensorSupport.h"
#include "TeskApiController.h"

namespace {

using hwinfo::SupportSearch;
using teskapi::TeskApiController;

// The facade's tables, without a library.
SupportSearch search(const QByteArray& list, bool (TeskApiController::*groupToId)(int, unsigned int&) const) {
    // Built on the first call and shared by the later ones. Having static storage, it is used in
    // the lambdas without being captured.
    static TeskApiController tables(std::unique_ptr<iTeskApiMgr>{});
    // The search gets two lookups, group number to id and id to name, and the number of entries it
    // may mark as shown.
    return hwinfo::searchSupport(
        list, [&](int group, unsigned int& id) { return (tables.*groupToId)(group, id); },
        [&](unsigned int id, QString& name) { return tables.TransEApiIdToStr(id, name); }, 5);
}
constexpr auto kTemperature = &TeskApiController::TransTemperatureGroupIdToEapiId;
constexpr auto kFan = &TeskApiController::TransFanSpeedGroupIdToEapiId;
constexpr auto kVoltage = &TeskApiController::TransVoltageGroupIdToEapiId;

TEST(SupportSearch, TheFirstFiveNamedInListOrderAreShown) {
    const SupportSearch found = search("1,2,5,14,18,19,20,21", kTemperature);
    EXPECT_EQ(found.total, 8);
    EXPECT_EQ(found.shown, 5);
    ASSERT_EQ(found.items.size(), 8);
    QList<unsigned int> shown;
    // Each value is a pair of the shown flag and the name; this collects the ids whose flag is
    // set.
    for (auto it = found.items.cbegin(); it != found.items.cend(); ++it)
        if (it->first) shown << it.key();
    // Groups 1, 2, 5, 14, 18, kept in id order.
    EXPECT_EQ(shown, (QList<unsigned int>{0x20000, 0x20002, 0x20005, 0x2000E, 0x20012}));
    // This id is not among the five shown, yet its entry exists with its name: the limit decides
    // the flag, not which entries are added.
    EXPECT_EQ(found.items.value(0x20015).second, "Fan air vent");
    EXPECT_EQ(hwinfo::filterText(found.shown, found.total), "Filter (5/8)");
}

TEST(SupportSearch, ListsThatCountButAddLittle) {
    struct Case {
        QByteArray list;
        decltype(kTemperature) lookup;
        int total;
        QList<unsigned int> ids;
    };
    const Case cases[] = {
        {"2,1", kFan, 2, {0x22000, 0x22001}},        // the lower id first, whatever the list order
        {"1,,2", kTemperature, 2, {0x20000, 0x20002}},  // an empty piece is no group
        {"x", kTemperature, 1, {}},                   // no number: counted, nothing added
        {"3,4,8", kTemperature, 3, {}},               // ids without a name
        {"8,4,22", kVoltage, 3, {0x2100C}},           // unnamed, named, no group
        {"", kVoltage, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        const SupportSearch found = search(c.list, c.lookup);
        EXPECT_EQ(found.total, c.total);
        EXPECT_EQ(found.items.keys(), c.ids);
        // No case reaches the limit of five, so each added entry is also shown.
        EXPECT_EQ(found.shown, c.ids.size());
    }
}

TEST(SensorConversions, TenthsOfAKelvinToWholeDegrees) {
    // With an offset of 273.15, 298.1 K is 24.95 and rounds to 25, 298.6 K is 25.45 and stays 25,
    // and 298.8 K is 25.65 and gives 26. Cutting off the fraction would give 24 for the first.
    const std::pair<uint32_t, int> cases[] = {{2981, 25}, {2986, 25}, {2988, 26}, {2700, -3}, {2731, 0}, {3731, 100}};
    for (auto [raw, celsius] : cases) EXPECT_EQ(hwinfo::celsiusFromTenthsKelvin(raw), celsius) << raw;
    EXPECT_EQ(hwinfo::voltsFromMillivolts(12048), 12.048f);
    // The float nearest 3.3 is slightly off once widened to double; six significant digits hide
    // that.
    EXPECT_EQ(QString::number(static_cast<double>(hwinfo::voltsFromMillivolts(3300)), 'g', 6), "3.3");
}

TEST(SensorConversions, LineColours) {
    const QStringList names = {"#41cbad", "#b17fd8", "#7ada2f", "#6895ec", "#96aaae", "#96aaae"};
    for (int line = 1; line <= 6; ++line) EXPECT_EQ(hwinfo::colorByLineId(line).name(), names[line - 1]) << line;
}

}  // namespace
