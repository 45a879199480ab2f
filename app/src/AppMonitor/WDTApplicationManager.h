// The application monitor's manager, as the tray sees it: the full list of
// monitored applications each time it changes.
#pragma once

#include <QList>
#include <QObject>

#include "WDTApplicationData.h"

namespace appMonitor {

class WDTApplicationManager : public QObject {
    Q_OBJECT
public:
    // Made on first use, in the GUI thread.
    static WDTApplicationManager* Inst();

signals:
    void notifySetAppMonitorListData(QList<appMonitor::WDTApplicationData> list);
};

}  // namespace appMonitor
