// Where the own device record's fields come from: the WMI controller's
// current record, the interface list, the host name and the machine id.
// The service takes the real ones; tests give their own.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "common/kyb_detail.h"
#include "common/net_interfaces.h"

namespace playerfailover {

struct OwnRecordSources {
    std::function<ConfigKYBDetail()> currentKyb;  // empty: the WMI controller's
    InterfaceSource interfaces;                   // empty: KYBIPAddress's default
    std::function<QString()> hostName;            // empty: the kernel's
    std::function<QByteArray()> machineId;        // empty: /etc/machine-id through the platform layer
};

// The machine id as the platform reports it, without the line end; empty
// when there is none.
QByteArray platformMachineId();

}  // namespace playerfailover
