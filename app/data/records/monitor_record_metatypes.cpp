/*
 * Enters the record, state and list types in Qt's meta-type registry under the spellings that
 * signal and slot signatures use, because a queued connection made by signature looks its argument
 * types up by name.
 */
#include "monitor_record_metatypes.h"

#include <QList>

void registerMonitorRecordMetaTypes() {
    qRegisterMetaType<APPLICATION_STATE>("APPLICATION_STATE");
    qRegisterMetaType<Wdt_Application>("Wdt_Application");
    // The watcher's queued restart signal and slot name it by this alias.
    qRegisterMetaType<Wdt_Application>("WdtApplication");
    qRegisterMetaType<appMonitor::WDTApplicationData>("appMonitor::WDTApplicationData");
    qRegisterMetaType<QList<appMonitor::WDTApplicationData>>("QList<appMonitor::WDTApplicationData>");
    qRegisterMetaType<SERVER_STATE>("SERVER_STATE");
    qRegisterMetaType<ServerMonitorStruct>("ServerMonitorStruct");
    qRegisterMetaType<QList<ServerMonitorStruct>>("QList<ServerMonitorStruct>");
}
