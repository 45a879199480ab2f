// Registers the application and server monitors' records with Qt's
// meta-type system, so they travel through queued signals between threads.
#pragma once

#include "WDTApplicationData.h"
#include "server_monitor_struct.h"
#include "wdt_application.h"

// Safe to call more than once and from any thread.
void registerMonitorRecordMetaTypes();
