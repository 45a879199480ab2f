// pairingtool in the system tray: bring the window back, end the program,
// and one red entry per device whose partner's heartbeat is lost.
#pragma once

#include <QObject>

#include "HeartBeatData.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace view {

class SystemTrayWidget : public QObject {
    Q_OBJECT
public:
    explicit SystemTrayWidget(QObject* parent = nullptr);
    ~SystemTrayWidget() override;

    QMenu* menu() const { return menu_; }
    QSystemTrayIcon* icon() const { return icon_; }
    const HeartBeatList& heartBeats() const { return list_; }
    // Which picture the icon shows: true for the bell.
    bool bellShown() const { return bell_; }

signals:
    void notifyShowMaximized();
    void notifyExitApplication();
    void signalHBShowDataInSystray();

public slots:
    void updateHeartBeatMonitorInfo(PairedInfoStruct status);
    void slotSetKYBListUnderConfig(QList<KYBData> list);
    void slotRefreshSystrayList();
    void slotShowHBStatus();

private:
    void setBell(bool bell);

    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* first_;
    QAction* second_;
    QAction* show_;
    QAction* exit_;
    QAction* lastAlert_ = nullptr;
    HeartBeatList list_;
    bool bell_ = false;
};

}  // namespace view
