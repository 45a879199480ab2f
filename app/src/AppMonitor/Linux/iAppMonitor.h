// What the application list manager needs of an application watcher.
#pragma once

#include <QList>
#include <string>

#include "wdt_application.h"

namespace appMonitor {

class iAppMonitor {
public:
    // A copy of the watched list, taken whole while no check pass changes it.
    virtual QList<Wdt_Application> getAppsList() = 0;
    virtual ~iAppMonitor() = default;
    virtual int getApplicationLimit() = 0;
    virtual void addOrOverrideApplication(std::string name, std::string path, int timeOut, int failureMax,
                                          bool monitoring, bool ledMonitoring) = 0;
    virtual void removeApplication(std::string name) = 0;
    virtual bool containsApplication(std::string name) = 0;
    virtual int getCurrentNumApps() = 0;
    // 1 all on, 0 all off, 2 cancel and await the current checks.
    virtual void stopMonitorAll(int kind) = 0;
    virtual void freeApplist() {}
};

}  // namespace appMonitor
