/*
 * Signals a Leave event of the watched object and hands each event to the base class, consuming
 * none.
 */
#include "remoteservermonitoreventfilter.h"

#include <QEvent>

RemoteServerMonitorEventFilter::RemoteServerMonitorEventFilter(QObject* parent) : QObject(parent) {}

bool RemoteServerMonitorEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave) emit notifyFilterEvent(event);
    return QObject::eventFilter(watched, event);
}
