// The wizard host's own device record: its IPv4 address and key, no host
// name and no displays. Only logged at start.
#pragma once

#include <QObject>
#include <cstdint>

#include "common/kyb_detail.h"

namespace playerfailover {

class KYBEDIDInfo : public QObject {
    Q_OBJECT
public:
    explicit KYBEDIDInfo(QObject* parent = nullptr);

    uint32_t getIP() const;
    const ConfigKYBDetail& record() const { return kyb_; }

    // MD5 of the machine id, lower-case hexadecimal.
    static QByteArray deviceKey(const QByteArray& machineId);

private:
    ConfigKYBDetail kyb_;
};

}  // namespace playerfailover
