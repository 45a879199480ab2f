// One monitored application as the watcher keeps it: a plain record with
// fixed text buffers, copied whole between the watcher, its check tasks,
// pending restarts and the list manager.
#pragma once

#include <QMetaType>
#include <cstddef>
#include <cstdint>

// What the check loop last found for an application. The names are also
// the texts the application list file stores.
enum APPLICATION_STATE : int32_t {
    NOT_RUNNING = 0,     // no process of that name
    RUNNING = 1,         // at least one process of that name is not hung
    NOT_RESPONDING = 2,  // every process of that name is hung
    NOT_MONITORING = 3,  // monitoring switched off
};

inline constexpr int kAppTextFieldSize = 512;

struct Wdt_Application {
    int32_t TimeOutValue = 60;  // seconds not responding before a restart
    bool MonitoringEnabled = true;
    bool LedMonitoringEnabled = true;  // carried and stored only
    APPLICATION_STATE State = NOT_RUNNING;
    int32_t FailureCount = 0;
    int32_t FailureMax = 0;  // reboot after this many failures; 0 never
    char Path[kAppTextFieldSize] = {};  // directory of the executable, zero-terminated
    char Name[kAppTextFieldSize] = {};  // executable (process) name, zero-terminated
    bool FirstFailureFlag = true;       // carried and stored only
    APPLICATION_STATE _previousState = NOT_RUNNING;  // state last reported
};

// Signals and slots carry the record under this name.
using WdtApplication = Wdt_Application;

static_assert(sizeof(APPLICATION_STATE) == 4);
static_assert(offsetof(Wdt_Application, State) == 8);
static_assert(offsetof(Wdt_Application, Path) == 20);
static_assert(offsetof(Wdt_Application, Name) == 532);
static_assert(offsetof(Wdt_Application, FirstFailureFlag) == 1044);
static_assert(offsetof(Wdt_Application, _previousState) == 1048);

Q_DECLARE_METATYPE(APPLICATION_STATE)
Q_DECLARE_METATYPE(Wdt_Application)
