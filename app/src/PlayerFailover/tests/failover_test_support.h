// Test support for the failover page: a settings store that counts its
// writes, a service link on free ports whose commands are read back, the
// page frame's wiring of page and head, and pair-table entries.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUdpSocket>
#include <memory>

#include "FailoverSettings.h"
#include "NetworkMonitor.h"
#include "common/paired_info.h"
#include "ipc_test_support.h"
#include "servicemanager.h"

class FailoverCustomWidget;
class FailoverTopRightWidget;

namespace failovertest {

struct FakeSettings : playerfailover::FailoverSettings {
    int value = 0;
    int configStatus = 0;
    int state = 0;
    QList<PairedInfoStruct> saved;
    int playerFailOverValue() override { return value; }
    void setPlayerFailOverValue(int v) override { value = v; }
    int configToolState() override { return configStatus; }
    int currentState() override { return state; }
    QList<PairedInfoStruct> savedPairedList() override { return saved; }
};

// A service link whose network monitor stands still, and the service's end.
struct Link {
    QUdpSocket service;
    networkmonitor::NetworkMonitor monitor;
    servicemanager manager;
    Link();
    // Every command the desktop sent since the last call (the version
    // request at construction is dropped).
    QList<QByteArray> sent();
    // The failover values sent with PlayerFailoverSettingChange.
    QList<int> failoverValuesSent();
};

// The page frame's wiring: switch and dialogs to the store and the link.
void wireLikeFrame(FailoverCustomWidget* page, FailoverTopRightWidget* head, playerfailover::FailoverSettings* store,
                   servicemanager* link);

PairedInfoStruct entry(const QByteArray& ownKey, const QByteArray& pairedKey, uint32_t address = 0, int status = 0);
// A key of 32 characters made of one repeated letter.
QByteArray key(char c);
// Writes the board's machine id and returns the key the service makes of it.
QString setMachineId(const QByteArray& id);

}  // namespace failovertest
