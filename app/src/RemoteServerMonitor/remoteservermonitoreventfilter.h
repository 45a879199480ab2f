// Reports the pointer leaving the watched widget (the destination box), so
// the add-server dialog checks the destination then as well.
#pragma once

#include <QEvent>
#include <QObject>

class RemoteServerMonitorEventFilter : public QObject {
    Q_OBJECT
public:
    explicit RemoteServerMonitorEventFilter(QObject* parent = nullptr);

signals:
    void notifyFilterEvent(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
