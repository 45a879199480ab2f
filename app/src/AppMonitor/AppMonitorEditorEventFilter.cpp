/*
 * Emits each key press it sees, then lets it through, so the line edit still handles it.
 */
#include "AppMonitorEditorEventFilter.h"

#include <QEvent>

AppMonitorEditorEventFilter::AppMonitorEditorEventFilter(QObject* parent) : QObject(parent) {}

bool AppMonitorEditorEventFilter::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) emit notifyEvent(object, event);
    return QObject::eventFilter(object, event);
}
