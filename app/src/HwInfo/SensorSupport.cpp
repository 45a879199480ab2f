/*
 * Turns the library's group list and raw readings into what the page shows, keeping no state
 * between calls. searchSupport resolves each group through the two callbacks it is given, so it
 * needs no access to the board itself.
 */
#include "SensorSupport.h"

#include <QList>
#include <cmath>

namespace hwinfo {

SupportSearch searchSupport(const QByteArray& list, const GroupToId& groupToId, const IdToName& idToName,
                            int maximum) {
    SupportSearch out;
    const QList<QByteArray> pieces = list.split(',');
    for (const QByteArray& piece : pieces) {
        if (piece.isEmpty()) continue;
        // Counted before the lookups: with "1,,2,3", where group 2 has no id and the others have
        // different ids and names, total is 3 but items holds two.
        ++out.total;
        const int group = piece.toInt();  // 0 when it is no number
        unsigned int id = 0;
        if (!groupToId(group, id)) continue;
        QString name;
        if (idToName(id, name) != 0) continue;
        const bool shown = out.shown < maximum;
        if (shown) ++out.shown;
        out.items.insert(id, {shown, name});
    }
    return out;
}

QString filterText(int shown, int total) { return QString("Filter (%1/%2)").arg(shown).arg(total); }

QColor colorByLineId(int line) {
    switch (line) {
        case 1:
            return QColor(65, 203, 173);
        case 2:
            return QColor(177, 127, 216);
        case 3:
            return QColor(122, 218, 47);
        case 4:
            return QColor(104, 149, 236);
        default:
            return QColor(150, 170, 174);
    }
}

int celsiusFromTenthsKelvin(uint32_t raw) {
    // Single precision as the readings were always shown: 2986 is 25.45 °C
    // and shows 25.
    const float kelvin = static_cast<float>(raw * 0.1);
    const float celsius = static_cast<float>(static_cast<double>(kelvin) - 273.15);
    // Rounding works below zero too: a raw 0 is -273.15 and gives -273.
    return static_cast<int>(std::lround(celsius));
}

float voltsFromMillivolts(uint32_t raw) { return static_cast<float>(raw * 0.001); }

}  // namespace hwinfo
