// What the failover page reads and writes of the settings store, so the
// page can be run against a store of a test's own.
#pragma once

#include <QList>

#include "common/paired_info.h"

namespace playerfailover {

class FailoverSettings {
public:
    virtual ~FailoverSettings() = default;
    virtual int playerFailOverValue() = 0;  // 1 on, 0 off, -1 unread
    // Held in memory: the service writes the settings file.
    virtual void setPlayerFailOverValue(int value) = 0;
    virtual int configToolState() = 0;  // 1 while the wizard runs
    virtual int currentState() = 0;     // the device's configuration state
    virtual QList<PairedInfoStruct> savedPairedList() = 0;

    // The program's settings store.
    static FailoverSettings* store();
};

}  // namespace playerfailover
