// Turns the pair table (what the wizard configured) and discovery's device
// list into heartbeat work: which devices get this device's heartbeats and
// which it watches. Also lights the heartbeat LED and the paired-status
// announcement when this device's partner cannot be found, and tells the
// desktop when the device list changes (notifyKybListChanged, to the
// loopback receiver's setKYBListChanged, which reads getKybInfoList()).
//
// Locks: discovery's list lock, then lock_, then the heartbeat
// controller's. The discovery list and the own record are fetched before
// lock_ is taken; no signal is emitted while it is held.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include "common/kyb_detail.h"
#include "common/paired_info.h"
#include "failover_deps.h"
#include "wmi/led_data.h"

namespace playerfailover {

class KYBPairingController : public QObject {
    Q_OBJECT

public:
    // The service's, made on first use on the service's controllers.
    static KYBPairingController* getInst();

    // Reads the stored pair table and applies it.
    explicit KYBPairingController(PairingDeps deps, QObject* parent = nullptr);

    void init();
    void kybIpRefresh();
    void setConfiguredKYBPairingist(QList<PairedInfoStruct> table);
    void DeletePairedInfo();
    void CreatePairedInfo();
    void setKybInfoList(const QList<ConfigKYBDetail>& list);
    QList<ConfigKYBDetail> getKybInfoList() const;
    ConfigKYBDetail getCurrentKyb() const;
    void invokeLedColorLEDC(LED_COLOR color);

    // Device key -> its partner's key, as last applied.
    QMap<QString, QString> pairMap() const;

signals:
    void notifyKybListChanged();

public slots:
    void onKYBListChanged();

private:
    bool hardwareLed() const;
    void loadOwnRecord();

    PairingDeps deps_;
    mutable QMutex lock_;
    ConfigKYBDetail own_;
    QMap<QString, QString> pairMap_;
    QList<PairedInfoStruct> pairTable_;
    QList<ConfigKYBDetail> kybList_;
};

}  // namespace playerfailover
