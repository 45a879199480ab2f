/*
 * Both filters only watch: each turns one event type into a signal, then returns the base class's
 * result, so the widget still gets the event.
 */
#include "PwrSchEventFilters.h"

#include <QEvent>

bool PwrSchCustomWidgetEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave) emit notifyFilterEvent(event);
    return QObject::eventFilter(watched, event);
}

bool PowerOffEditorEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethodQuery) emit notifyEditing();
    return QObject::eventFilter(watched, event);
}
