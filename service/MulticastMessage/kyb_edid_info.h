// Builds the device's own discovery record: address, HDMI port state,
// display mode, configuration state, key, host name and display ids.
// Short-lived instances are fine; one thread uses an instance at a time.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

#include "common/kyb_detail.h"
#include "own_record_sources.h"

namespace playerfailover {

class KYBEDIDInfo : public QObject {
    Q_OBJECT

public:
    // On the default sources (the service's unless a test set others).
    explicit KYBEDIDInfo(QObject* parent = nullptr);
    KYBEDIDInfo(OwnRecordSources sources, QObject* parent);

    // Refills every field and returns the record; callers copy it.
    ConfigKYBDetail getKyb();

    uint32_t getIP() const;
    int getPortsConnected() const;
    int getDisplayMode() const;
    int getKybCurrentConfigurationState() const;
    QList<QString> getEDIDList() const;

    // The device key: MD5 of the machine id, lower-case hex.
    static QByteArray deviceKey(const QByteArray& machineId);

    // The sources objects made with the plain constructor take; set with
    // empty members to go back to the service's.
    static void setDefaultSources(OwnRecordSources sources);

private:
    void fillKey();

    OwnRecordSources sources_;
    ConfigKYBDetail kyb_;
};

}  // namespace playerfailover
