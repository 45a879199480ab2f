// The application's icon in the desktop's notification area and its menu:
// the monitored applications and the paired partners with status dots,
// the window, the log view, the versions, the licence and Exit. It asks the
// service for its version every second until it has one.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "HeartBeatMonitor.h"
#include "TrayEntryList.h"
#include "WDTApplicationData.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The application's own version.
inline constexpr const char* kApplicationVersion = "5.0.0.4";

class SystemTrayWidget : public QObject {
    Q_OBJECT
public:
    explicit SystemTrayWidget(QObject* parent = nullptr);
    ~SystemTrayWidget() override;

    void setVersionInfo();

    QMenu* menu() const { return mainMenu_; }
    QSystemTrayIcon* icon() const { return trayIcon_; }
    QAction* showAction() const { return showAction_; }
    QAction* viewLogsAction() const { return viewLogsAction_; }
    QAction* licenceAction() const { return licenceAction_; }
    QAction* applicationVersionAction() const { return applicationVersionAction_; }
    QAction* serviceVersionAction() const { return serviceVersionAction_; }
    QAction* exitAction() const { return exitAction_; }
    QTimer* versionTimer() const { return versionTimer_; }
    const TrayEntryList& applications() const { return *applications_; }
    const TrayEntryList& partners() const { return *partners_; }

    // The dot of an application (state 1 running, 0 not running, 2 not
    // responding; anything else, or monitoring off: not monitored), and of
    // a partner (0 normal, 1 failover, 2 failed, else not connected).
    static QString applicationDot(bool monitoring, int state);
    static QString partnerDot(int status);

    struct Application {
        QString name;
        bool monitoring;
        int state;
    };
    void updateApplications(const QList<Application>& list);

signals:
    void notifyShowMaximized();
    void notifyExitApplication();
    void notifyViewLog();
    void notifyGetServiceVersionInfo();

public slots:
    void updateAppList(QList<appMonitor::WDTApplicationData> appList);
    void updateServiceVersionInfo(const QString& version);
    void updateHeartBeatMonitorInfo(QList<HeartBeatMonitor> heartbeatMonitorList);
    void showLicenceInfo();
    void queryServiceVersionInfo();

private:
    QTimer* versionTimer_;
    QSystemTrayIcon* trayIcon_;
    QAction* showAction_;
    QAction* viewLogsAction_;
    QAction* licenceAction_;
    QAction* applicationVersionAction_;
    QAction* serviceVersionAction_;
    QAction* exitAction_;
    QMenu* mainMenu_;
    QMenu* aboutMenu_;
    QAction* firstSeparator_;
    QAction* secondSeparator_;
    std::unique_ptr<TrayEntryList> applications_;
    std::unique_ptr<TrayEntryList> partners_;
    bool versionKnown_ = false;
};
