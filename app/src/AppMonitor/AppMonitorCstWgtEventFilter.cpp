/*
 * Emits a signal for a watched object's Leave event; the event pointer is valid only during that
 * call.
 */
#include "AppMonitorCstWgtEventFilter.h"

#include <QEvent>

AppMonitorCstWgtEventFilter::AppMonitorCstWgtEventFilter(QObject* parent) : QObject(parent) {}

bool AppMonitorCstWgtEventFilter::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::Leave) emit notifyFilterEvent(event);
    return QObject::eventFilter(object, event);
}
