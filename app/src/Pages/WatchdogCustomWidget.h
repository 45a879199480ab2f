// The watchdog page content: one process-wide widget, which the service
// link also reaches.
#pragma once

#include <QWidget>

class WatchdogCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit WatchdogCustomWidget(QWidget* parent = nullptr);
    // Made on the first call, after the application object exists.
    static WatchdogCustomWidget* getInst();

signals:
    void notifyWdtSettingChanged(int* setting, int len);

public slots:
    // The service's answer: (enabled, timeout in seconds).
    void wdtSettingRsponsed(int enabled, int timeout);
};
