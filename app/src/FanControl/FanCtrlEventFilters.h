// The small event filters of the fan page and its curve tables; each hands
// what it watches for on through one signal.
#pragma once

#include <QObject>

class QEvent;

// On an input field's line edit: focus in, focus out and focus about to
// change.
class EditorEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void notifyFilterEvent(QEvent* event);
};

// On a 4-point table's viewport: the wheel is discarded, so it never scrolls.
class FanCtrlTableEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void notifyFilterEvent(QEvent* event);
};

// On the template box and its line edit: a left press opens the list;
// presses and context menus go no further.
class LineEditorEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void notifyFilterEvent(QEvent* event);
};

// On the fan page: resizes are reported, wheel events discarded.
class FanCtrlEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
signals:
    void notifyFilterEvent(QEvent* event);
};
