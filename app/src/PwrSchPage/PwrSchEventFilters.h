// The power schedule page's event filters: the pointer leaving the table,
// and the power-off editor's time field taking keyboard input.
#pragma once

#include <QObject>

class QEvent;

// Installed on the table's viewport: reports every leave event.
class PwrSchCustomWidgetEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void notifyFilterEvent(QEvent* event);
};

// Installed on the power-off editor's time field: input-method queries
// come while the field has keyboard focus.
class PowerOffEditorEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void notifyEditing();
};
