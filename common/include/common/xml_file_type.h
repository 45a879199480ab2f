// The settings files of the Qt programs, by number. The numbers are stored
// nowhere but are shared by every program of the suite, so they never move.
#pragma once

namespace XMLFileType {

enum XML_FILE_TYPE {
    WDT_APPLICATION = 0,          // monitored applications (panelapp)
    WDT_ADVANCED_SETTING = 1,     // Advanced.settings.xml
    WDT_PLT_DEPENDENCY = 2,       // Dependency.settings.xml
    EDID_SETTING = 3,             // EDID.settings.xml
    KYB_STATE = 4,                // KybState.settings.xml
    SAVED_TOPOLOGY = 5,           // pairingtool's saved topologies
    KYB_PLAYER_FAILOVER = 6,      // KybPlayerFailover.xml
    PAIRED_INFO = 7,              // PairedInfoDetails.xml
    SERVER_MONITOR = 8,           // monitored servers (panelapp)
};

}  // namespace XMLFileType
