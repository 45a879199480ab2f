// Passes the time-out editor's key presses on, so Return and Enter end the
// edit even when the line edit would not report them.
#pragma once

#include <QObject>

class AppMonitorEditorEventFilter : public QObject {
    Q_OBJECT
public:
    explicit AppMonitorEditorEventFilter(QObject* parent);

signals:
    void notifyEvent(QObject* object, QEvent* event);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
