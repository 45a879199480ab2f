/*
 * Turns pair-table records into what the failover page shows, keeping no state between calls. Keys
 * are first cut out of fixed-size fields and trimmed, and lookups compare that text. The list is
 * meant to be rotated so that this device comes first before diagramContent reads it, because
 * entry 0's heartbeat decides whether the whole diagram is drawn as failed. The start,
 * configuration-state and port-message functions are plain tables: they return what should happen
 * and leave acting on it to the caller.
 */
#include "FailoverLogic.h"

#include <QHostAddress>
#include <cstring>

namespace playerfailover {

QString keyText(const char* field) {
    // The bounded length matters because a field filled to its last character has no zero to stop
    // at.
    const auto length = static_cast<qsizetype>(qstrnlen(field, kKybKeyLength));
    return QString::fromLatin1(field, length).trimmed();
}

int indexByKey(const QList<PairedInfoStruct>& list, const QString& key) {
    for (int i = 0; i < list.size(); ++i)
        if (ownKeyOf(list[i]) == key) return i;
    return -1;
}

PairedInfoStruct entryByKey(const QList<PairedInfoStruct>& list, const QString& key) {
    const int i = indexByKey(list, key);
    return i < 0 ? PairedInfoStruct{} : list[i];
}

void rotateToKey(QList<PairedInfoStruct>& list, const QString& ownKey) {
    // Record keys are trimmed by keyText, so the key searched for must be trimmed too or it would
    // not match.
    const int k = indexByKey(list, ownKey.trimmed());
    // Covers both -1 (not found) and 0 (already first).
    if (k <= 0) return;
    // With [A, B, C] and C's key, k is 2: mid(2) gives [C], mid(0, 2) gives [A, B], and the result
    // is [C, A, B].
    QList<PairedInfoStruct> rotated = list.mid(k);
    rotated += list.mid(0, k);
    list = rotated;
}

QString addressText(uint32_t address) { return QHostAddress(address).toString(); }

QString cardAddressText(uint32_t address) { return address == 0 ? QStringLiteral("-") : addressText(address); }

namespace {
// Fixed steps of the chain drawing: one device card plus gap across, one
// display card plus gap down.
constexpr int kX0 = 78, kXStep = 244, kY0 = 34, kYStep = 107, kFailoverDx = 114, kFailoverDy = 150, kLastFailoverY = 74;

// Runs down from the top at x, then left to the scene's edge at x 0.
QPainterPath elbow(int x, int y) {
    QPainterPath path(QPointF(x, 0));
    path.lineTo(x, y);
    path.lineTo(0, y);
    return path;
}

// The entry whose own key is `key`; status 0 and address 0 when missing.
const PairedInfoStruct* find(const QList<PairedInfoStruct>& list, const QString& key) {
    const int i = indexByKey(list, key);
    // A missing key gives null, which diagramContent tests before use. The pointer leads into the
    // caller's list and holds only while that list is unchanged.
    return i < 0 ? nullptr : &list[i];
}

// The entry that `e` backs up: the one whose paired key is e's own key.
const PairedInfoStruct* backedBy(const QList<PairedInfoStruct>& list, const PairedInfoStruct& e) {
    const QString own = ownKeyOf(e);
    for (const auto& other : list)
        if (pairedKeyOf(other) == own) return &other;
    return nullptr;
}
}  // namespace

QPainterPath primaryLinkPath(int i) { return elbow(kX0 + kXStep * i, kY0 + kYStep * i); }

QPainterPath failoverLinkPath(int i, int n) {
    // The last device's link turns back up to the first row. With n = 3, entry 0 bends at x 192, y
    // 184, while entry 2 bends at x 680, y 74.
    const int y = i == n - 1 ? kLastFailoverY : kY0 + kYStep * i + kFailoverDy;
    return elbow(kX0 + kXStep * i + kFailoverDx, y);
}

QPainterPath configLinkPath() { return elbow(kX0, kY0); }

QList<CardContent> diagramContent(const QList<PairedInfoStruct>& list) {
    QList<CardContent> rows;
    const bool selfDown = !list.isEmpty() && list.first().heartbeatStatus == 0;
    for (const auto& e : list) {
        const PairedInfoStruct* partner = find(list, pairedKeyOf(e));
        CardContent row;
        row.summary.ipAddress = e.ipAddress;
        // At most 32 characters go into the 33-byte array, so its zeroed last byte still ends the
        // text.
        const QByteArray key = ownKeyOf(e).toLatin1().left(kKybKeyLength);
        std::memcpy(row.summary.pairedKey, key.constData(), size_t(key.size()));
        // With this device down, each row is red with dashes, whatever its own heartbeat says, and
        // both links keep their Inactive default.
        if (selfDown) {
            row.deviceText = row.displayText = cardAddressText(0);
            row.light = LightRed;
            row.summary.status = 2;
        } else if (e.heartbeatStatus == 0) {
            row.deviceText = cardAddressText(e.ipAddress);
            // A failed device's display shows the address of the partner that takes it over.
            row.displayText = cardAddressText(partner ? partner->ipAddress : 0);
            row.light = LightRed;
            row.summary.status = 2;
        } else {
            // The failover link of device i leads to the display of the
            // device it backs up; in a pair that is its partner.
            const PairedInfoStruct* backed = list.size() <= 2 ? partner : backedBy(list, e);
            // Say A is paired with B, B with C and C with A, and B's heartbeat is 0. C backs up B,
            // so C turns yellow with status 1 and a Failover link; A backs up C, which is alive,
            // and stays green.
            const bool backedUp = backed && backed->heartbeatStatus == 1;
            row.deviceText = row.displayText = cardAddressText(e.ipAddress);
            row.light = backedUp ? LightGreen : LightYellow;
            row.primaryPen = LinkPen::Primary;
            row.failoverPen = backedUp ? LinkPen::Standby : LinkPen::Failover;
            row.summary.status = backedUp ? 0 : 1;
        }
        rows.append(row);
    }
    return rows;
}

StartPlan planStart(int failoverValue, int configStatus, int currentState, bool savedListEmpty) {
    StartPlan plan;
    if (failoverValue != 1) return plan;
    if (configStatus == 1) {
        plan.view = 1;
        return plan;
    }
    if (currentState == 6) {
        plan.takeSaved = true;
        // An empty saved list still leaves takeSaved set, but the plan goes on to a configuration
        // state instead of view 2.
        if (!savedListEmpty) {
            plan.view = 2;
            return plan;
        }
    }
    // These numbers are states of configStateStep: 9 ends the configuration, 8 starts it. An
    // unread status such as -1 also gives 8.
    plan.configState = configStatus == 0 ? 9 : 8;
    return plan;
}

ConfigStateStep configStateStep(int state) {
    ConfigStateStep step;
    switch (state) {
        case 8:
            // The values follow the field order of ConfigStateStep, so reordering its fields would
            // silently change these rows.
            step = {"ConfigToolState is CONFIG_START", 1, 1, 1, true, false, 1};
            break;
        case 9:
            step = {"ConfigToolState is CONFIG_END", 0, 0, 1, false, false, 0};
            break;
        case 10:
            step = {"ConfigToolState is RESET_KYB", -1, 0, 0, false, true, 0};
            break;
        default:
            break;
    }
    return step;
}

PortMessage portMessage(int code, uint32_t ownAddress) {
    enum { Failed = 0, Instructions = 1 };
    switch (code) {
        case 0:
            return {Failed, "Connect HDMI1 Of KYB"};
        case 1:
            return {Instructions, "Connect unused port of this display to HDMI 2 from redundant KYB"};
        case 2:
            return {Failed, "Disconnect HDMI2 on " + addressText(ownAddress) + " on the display attached to HDMI2"};
        case 3:
            return {Instructions, "Disable Persistent Display Emulation"};
        case 4:
            return {Instructions, "Enable Persistent Display Emulation"};
        case 5:
            return {Failed,
                    "Display connected to both HDMI ports of the same KYB. Replace last cable connected to HDMI2 of "
                    "another KYB"};
        case 6:
            // No overlay type, but close is set; that flag is what sets this code apart from an
            // unknown one.
            return {-1, {}, true};
        default:
            return {};
    }
}

}  // namespace playerfailover
