// The diagnostic page's texts and table, apart from its widgets: the
// status texts, the command list, the port texts and the hex table.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "common/wmi_blocks.h"

namespace diagnostic {

struct Command {
    const char* item;     // the entry of the command list
    int method;           // the WMI method it runs
    const char* logLine;  // written when it is run
};

// In the command list's order; index 3 switches the display's input.
const QList<Command>& commands();
inline constexpr int kSwitchInputIndex = 3;

// Driver status to text; "Reserved" for a status without one.
QString errorText(const QMap<int, QString>& texts, int status);

// "HDMI_p1,HDMI_p2" for ports 1 and 2; empty for none.
QString portListText(const QList<int>& ports);
// "HDMI Port 5"
QString portItemText(int port);
// The port of a port item: its last character as a digit, 0 when that is
// no digit; -1 for an empty text (no port listed).
int portOfItem(const QString& item);

// The 256 bytes as 18 lines, each ended by a line feed: the column labels,
// a rule, then 16 rows of 16 bytes in upper-case hexadecimal.
QString hexTable(const wmi_output_t& data);

}  // namespace diagnostic
