// What the window shell reads and writes of panelapp's settings store, in
// the store's own words. The program runs on the store itself; tests put in
// a store of their own.
#pragma once

#include <QList>

#include "common/paired_info.h"

namespace shell {

class ShellSettings {
public:
    virtual ~ShellSettings() = default;

    // The platform dependency flags (non-zero: yes). PlatformCapable is 0
    // also when the file could not be read.
    virtual int getPltDependencySetting() = 0;
    virtual int getIsHardwareLEDSupport() = 0;
    virtual int getIsServerMonitorSupport() = 0;
    virtual int getPlayerFailoverSettings() = 0;
    virtual int getAdvanceSettingSupport() = 0;
    virtual int getAlwaysWDTEnable() = 0;

    // {show at start, watchdog enabled, timeout}, changed in place by callers.
    virtual int* getAdvanceSetting() = 0;
    virtual void setShowStartup(int value) = 0;

    // The device-state file: ConfigStatus (1 while the wizard runs) and
    // CurrentKybState; and how many partners are configured.
    virtual int getConfigToolState() = 0;
    virtual int getCurrentState() = 0;
    virtual int getConfiguredPairCount() = 0;
    // The saved pair table (none unless the store has one).
    virtual QList<PairedInfoStruct> getConfiguredPairedInfoSaved() { return {}; }

    virtual int getPlayerFailOverValue() = 0;
    virtual void setPlayerFailOverValue(int value) = 0;
    // What the advanced settings file holds now (the service writes it),
    // read again; the held value is left as it is. 1 or 0, -1 when it
    // cannot be read.
    virtual int readPlayerFailOverValue() { return getPlayerFailOverValue(); }
    // Writes one settings file from the held values (1: advanced settings).
    virtual bool writeXML(int fileType) = 0;
};

// The process's settings: the store, unless a test installed its own.
ShellSettings& settings();
// Tests: use `s` from now on (null: back to the store). Not owned.
void installSettings(ShellSettings* s);

}  // namespace shell
