// Reports the pointer leaving the application table, so the page can drop
// the row highlight.
#pragma once

#include <QObject>

class AppMonitorCstWgtEventFilter : public QObject {
    Q_OBJECT
public:
    explicit AppMonitorCstWgtEventFilter(QObject* parent);

signals:
    void notifyFilterEvent(QEvent* event);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
