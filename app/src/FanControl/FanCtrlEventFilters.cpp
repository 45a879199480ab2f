/*
 * Picks a few event types out of what a watched widget receives and reports them by signal, ends
 * them, or both. Returning true stops an event before the widget sees it; the base class call
 * returns false, so a reported focus or resize event still has its normal effect.
 */
#include "FanCtrlEventFilters.h"

#include <QEvent>
#include <QMouseEvent>

bool EditorEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange: emit notifyFilterEvent(event); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool FanCtrlTableEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) return true;
    return QObject::eventFilter(watched, event);
}

bool LineEditorEventFilter::eventFilter(QObject* watched, QEvent* event) {
    // A double click is swallowed without a signal, since its first press has already sent one.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
            emit notifyFilterEvent(event);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) return true;
    return QObject::eventFilter(watched, event);
}

bool FanCtrlEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize: emit notifyFilterEvent(event); break;
    case QEvent::Wheel:
    case QEvent::GraphicsSceneWheel: return true;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
