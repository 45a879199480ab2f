// The failover page's decisions, apart from its widgets: reading keys out
// of pair-table records, finding and rotating entries, the diagram's link
// paths, what each card and link shows, and what the page does at start,
// on a configuration state and on a cabling message.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QString>
#include <cstdint>

#include "HeartBeatMonitor.h"
#include "common/paired_info.h"

namespace playerfailover {

// A key field as text: up to its first zero, never beyond the key's 32
// characters (records come from other hosts and may carry no zero), trimmed.
QString keyText(const char* field);
inline QString ownKeyOf(const PairedInfoStruct& e) { return keyText(e.SelfKybKey); }
inline QString pairedKeyOf(const PairedInfoStruct& e) { return keyText(e.PairedKYBKey); }

// Index of the first entry whose own key is `key`, -1 when none.
int indexByKey(const QList<PairedInfoStruct>& list, const QString& key);
// Copy of that entry; a zeroed record when none matches.
PairedInfoStruct entryByKey(const QList<PairedInfoStruct>& list, const QString& key);
// This device first, cyclic order kept; unchanged when the key is not found.
void rotateToKey(QList<PairedInfoStruct>& list, const QString& ownKey);

// Dotted text of an IPv4 number (first octet in the most significant byte).
QString addressText(uint32_t address);
// A card's address line: a dash while the address is not known (0), never
// a made-up "0.0.0.0".
QString cardAddressText(uint32_t address);

// Scene paths of entry i's links in a chain of n.
QPainterPath primaryLinkPath(int i);
QPainterPath failoverLinkPath(int i, int n);
// The configuration view's one link.
QPainterPath configLinkPath();

enum class LinkPen { Standby, Inactive, Failover, Primary };
enum Light { LightGreen = 0, LightYellow = 1, LightRed = 2 };

struct CardContent {
    QString deviceText;
    QString displayText;
    int light = LightRed;
    LinkPen primaryPen = LinkPen::Inactive;
    LinkPen failoverPen = LinkPen::Inactive;
    HeartBeatMonitor summary;
};

// One row per entry, in list order, entry 0 being this device once rotated.
QList<CardContent> diagramContent(const QList<PairedInfoStruct>& list);

// --- the page's own tables

struct StartPlan {
    bool takeSaved = false;  // the paired list becomes the saved one
    int configState = -1;    // run the configuration-state handler with this first (-1: no)
    int view = 0;
};
StartPlan planStart(int failoverValue, int configStatus, int currentState, bool savedListEmpty);

struct ConfigStateStep {
    const char* log = "Ignore for Configuration tool";
    int runningFlag = -1;     // 1 set, 0 clear, -1 unchanged
    int switchDisabled = -1;  // -1: nothing emitted
    int switchChecked = -1;
    bool clearPaired = false;
    bool failoverOff = false;  // store 0, write, tell the service
    int view = -1;             // -1 unchanged
};
ConfigStateStep configStateStep(int state);

struct PortMessage {
    int type = -1;  // overlay kind, -1 none
    QString text;
    bool close = false;
};
PortMessage portMessage(int code, uint32_t ownAddress);

}  // namespace playerfailover
