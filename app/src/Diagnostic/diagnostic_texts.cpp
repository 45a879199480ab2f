/*
 * Supplies the diagnostic page's fixed wording and turns port numbers, driver statuses and raw
 * result bytes into text. Port texts go both ways: portItemText writes the item that portOfItem
 * reads the number back from, so the two must change together.
 */
#include "diagnostic_texts.h"

#include <QStringList>

#include "common/wmi_method_ids.h"

namespace diagnostic {

const QList<Command>& commands() {
    // Order matters: kSwitchInputIndex is 3, so an entry put in before the last one has to move
    // that constant too.
    static const QList<Command> list = {
        {"Get physical and logical addresses", GET_ADDRESS_ON_HDMI_PORT_ID,
         "Get physical and logical addresses from the display connected through...\n"},
        {"Get EDID information", GET_EDID_INFO_ON_HDMI_PORT_ID,
         "Get EDID information from the display connected through...\n"},
        {"Query power state", GET_DISPLAY_DEVICE_POWER_STATE_ID, "Query display power state from...\n"},
        {"Set input to system connection", SWITCH_HDMI_DISPLAY_DEVICE_TO_ID,
         "Set the display's HDMI input to where this system is connected to via...\n"},
    };
    return list;
}

QString errorText(const QMap<int, QString>& texts, int status) {
    return texts.value(status, QStringLiteral("Reserved"));
}

QString portListText(const QList<int>& ports) {
    QStringList items;
    for (int port : ports) items << QStringLiteral("HDMI_p%1").arg(port);
    return items.join(QLatin1Char(','));
}

QString portItemText(int port) { return QStringLiteral("HDMI Port %1").arg(port); }

int portOfItem(const QString& item) {
    if (item.isEmpty()) return -1;
    const QChar last = item.back();
    // The range check drops digits of other scripts, which isDigit accepts. One digit is read, so
    // "HDMI Port 5" gives 5 and the scheme holds for ports up to 9.
    return last.isDigit() && last.unicode() < 0x80 ? last.digitValue() : 0;
}

QString hexTable(const wmi_output_t& data) {
    QString text = QStringLiteral("0X   ");
    QStringList labels;
    for (int c = 0; c < 16; ++c) labels << QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    text += labels.join(QLatin1Char(' ')) + QLatin1Char('\n');
    // Four blanks and 48 dashes make 52 characters, the width of the label line and of each row (5
    // + 47).
    text += QStringLiteral("    ") + QStringLiteral("---").repeated(16) + QLatin1Char('\n');
    for (int r = 0; r < 16; ++r) {
        QStringList bytes;
        for (int c = 0; c < 16; ++c) {
            bytes << QStringLiteral("%1").arg(data.out[16 * r + c], 2, 16, QLatin1Char('0')).toUpper();
        }
        text += QStringLiteral("0%1 | ").arg(r, 1, 16).toUpper() + bytes.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace diagnostic
