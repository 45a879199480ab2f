// The settings files the desktop program keeps or reads: working files in
// the program directory, schemas and default copies in its "config/".
#pragma once

#include <QString>

namespace data {

// Application list and its entry template (the desktop program's own).
inline const QString WDTAppXMLFileName = QStringLiteral("WatchDogTimer.data.xml");
inline const QString WDTAppXMLFormatFileName = QStringLiteral("WatchDogApplicationXMLFormat.xml");
inline const QString WDTAppXMLSchemaFileName = QStringLiteral("WatchDogTimer-data-schema-definition.xsd");
inline const QString WDTAppXMLFormatSchemaFileName =
    QStringLiteral("WatchDogApplicationXMLFormat-schema-definition.xsd");

// Server list and its entry template (the desktop program's own).
inline const QString ServerMontoringDataFile = QStringLiteral("ServerMontoringDataFile.xml");
inline const QString ServerMonitoringDataFormatFile = QStringLiteral("ServerMonitoringDataFormatFile.xml");
inline const QString ServerMonitoringDataSchemaFile =
    QStringLiteral("ServerMonitoringDataSchemaFile-schema-definition.xsd");
inline const QString ServerMonitoringDataFormatSchemaFile =
    QStringLiteral("ServerMonitoringDataFormatSchemaFile-schema-definition.xsd");

// The service's files.
inline const QString WDTAdvancedSettingFileName = QStringLiteral("Advanced.settings.xml");
inline const QString WDTAdvancedSettingSchemaFileName = QStringLiteral("advanced-settings-schema-definition.xsd");
inline const QString WDTDependencyFilename = QStringLiteral("Dependency.settings.xml");
inline const QString WDTDependencySchemaFilename = QStringLiteral("Dependency-settings-schema-definition.xsd");
inline const QString EDIDFilename = QStringLiteral("EDID.settings.xml");
inline const QString EDIDSchemaFilename = QStringLiteral("EDID-settings-schema-definition.xsd");
inline const QString KYBState = QStringLiteral("KybState.settings.xml");
inline const QString StateSchemaFilename = QStringLiteral("KybState-settings-schema-definition.xsd");
inline const QString PairedInfoFileName = QStringLiteral("PairedInfoDetails.xml");
inline const QString PairedInfoSchemaFilename = QStringLiteral("PairedInfo-schema-definition.xsd");

}  // namespace data
