// The hardware information page's plain rules: which sensors a tab offers
// (from the library's group list), which are shown at first, the filter
// text, the line colours and the conversion of raw readings.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

namespace hwinfo {

// EAPI sensor id → (shown, display name), in id order.
using SupportItems = QMap<unsigned int, std::pair<bool, QString>>;

struct SupportSearch {
    SupportItems items;
    int shown = 0;
    // Every number in the library's list, also those without an id or a name.
    int total = 0;
};

using GroupToId = std::function<bool(int group, unsigned int& id)>;
using IdToName = std::function<uint32_t(unsigned int id, QString& name)>;

// `list`: the library's comma-separated group numbers (empty pieces are
// dropped; a piece that is no number is group 0). The first `maximum`
// named sensors in list order are shown.
SupportSearch searchSupport(const QByteArray& list, const GroupToId& groupToId, const IdToName& idToName,
                            int maximum);

// "Filter (shown/total)".
QString filterText(int shown, int total);

// The colour of line n (from 1).
QColor colorByLineId(int line);

// Raw readings in the standard's units to what the page shows.
// Tenths of a kelvin to whole degrees Celsius (halves away from zero).
int celsiusFromTenthsKelvin(uint32_t raw);
// Millivolts to volts.
float voltsFromMillivolts(uint32_t raw);

}  // namespace hwinfo
