// The value type one monitored application travels in through the desktop
// program (settings store, tables, tray, the list manager's signals). It
// wraps exactly one Wdt_Application.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include "wdt_application.h"

namespace appMonitor {

class WDTApplicationData {
public:
    // The record's defaults: time-out 60, both monitoring flags and the
    // first-failure flag on, states NOT_RUNNING, counters 0, texts empty.
    WDTApplicationData() = default;
    // Every field zero or off, then the two texts as setName/setPath store them.
    WDTApplicationData(const QString& name, const QString& path);
    WDTApplicationData(const WDTApplicationData&) = default;
    WDTApplicationData& operator=(const WDTApplicationData&) = default;

    int getTimeOutValue() const { return app_.TimeOutValue; }
    // Held to 60..300 seconds.
    void setTimeOutValue(int seconds);
    bool getMonitoringEnabled() const { return app_.MonitoringEnabled; }
    void setMonitoringEnabled(bool on) { app_.MonitoringEnabled = on; }
    bool getLedMonitoringEnabled() const { return app_.LedMonitoringEnabled; }
    void setLedMonitoringEnabled(bool on) { app_.LedMonitoringEnabled = on; }
    APPLICATION_STATE getState() const { return app_.State; }
    void setState(const APPLICATION_STATE& state) { app_.State = state; }
    APPLICATION_STATE getPreviousState() const { return app_._previousState; }
    void setPreviousState(const APPLICATION_STATE& state) { app_._previousState = state; }
    int getFailureCount() const { return app_.FailureCount; }
    void setFailureCount(int count) { app_.FailureCount = count; }
    int getFailureMax() const { return app_.FailureMax; }
    void setFailureMax(int max) { app_.FailureMax = max; }
    bool getFirstFailure() const { return app_.FirstFailureFlag; }
    void setFirstFailure(bool on) { app_.FirstFailureFlag = on; }

    // UTF-8 in the 512-byte fields: a text whose UTF-8 form is longer than
    // the field leaves it empty rather than cut in the middle of a name.
    QString getName() const;
    void setName(const QString& name);
    QString getPath() const;
    void setPath(const QString& path);

    // The whole record, for copying it in or out as a block.
    Wdt_Application* getApp() { return &app_; }
    const Wdt_Application* getApp() const { return &app_; }
    void setApp(const Wdt_Application& app) { app_ = app; }

private:
    Wdt_Application app_;
};

}  // namespace appMonitor

Q_DECLARE_METATYPE(appMonitor::WDTApplicationData)
