// The service's settings files: working files in the program directory,
// schemas and default copies in its "config/" folder.
#pragma once

#include <QString>

namespace dataB {

inline const QString WDTAdvancedSettingFileName = QStringLiteral("Advanced.settings.xml");
inline const QString WDTDependencyFilename = QStringLiteral("Dependency.settings.xml");
inline const QString EDIDFilename = QStringLiteral("EDID.settings.xml");
inline const QString StateFilename = QStringLiteral("KybState.settings.xml");
inline const QString KybFilename = QStringLiteral("KybPlayerFailover.xml");
inline const QString PairedInfoFileName = QStringLiteral("PairedInfoDetails.xml");

// The desktop program's lists, which it rewrites in place: the service lays
// out their lock files and second copies (the desktop program cannot make
// files in the program directory).
inline const QString ApplicationListFileName = QStringLiteral("WatchDogTimer.data.xml");
inline const QString ServerListFileName = QStringLiteral("ServerMontoringDataFile.xml");
// Their entry templates, rewritten only when put back from their defaults.
inline const QString ApplicationTemplateFileName = QStringLiteral("WatchDogApplicationXMLFormat.xml");
inline const QString ServerTemplateFileName = QStringLiteral("ServerMonitoringDataFormatFile.xml");

inline const QString WDTAdvancedSettingSchemaFileName = QStringLiteral("advanced-settings-schema-definition.xsd");
inline const QString WDTDependencySchemaFilename = QStringLiteral("Dependency-settings-schema-definition.xsd");
inline const QString EdidSettingSchemaFilename = QStringLiteral("EDID-settings-schema-definition.xsd");
inline const QString StateSchemaFilename = QStringLiteral("KybState-settings-schema-definition.xsd");
inline const QString KybPlayerFailoverSchemaFilename = QStringLiteral("KybPlayerFailover-schema-definition.xsd");
inline const QString PairedInfoSchemaFilename = QStringLiteral("PairedInfo-schema-definition.xsd");

}  // namespace dataB
