// Reading: which checks each type needs, then the parsers of the service's
// files (the two lists' parsers are in their own files).
#include <QDomDocument>

#include <cstring>

#include "XMLReadWriteController.h"
#include "common/settings_file.h"
#include "common/xml_values.h"
#include "platform/files.h"
#include "xml_file_names.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

bool XMLReadWriteController::readXML(Type type) {
    readTypes_ |= typeBit(type);
    switch (type) {
    case XMLFileType::WDT_APPLICATION:
    case XMLFileType::SERVER_MONITOR: return readList(type);
    case XMLFileType::WDT_ADVANCED_SETTING: return readAdvancedSettings();
    case XMLFileType::WDT_PLT_DEPENDENCY:
    case XMLFileType::EDID_SETTING:
    case XMLFileType::KYB_STATE:
    case XMLFileType::PAIRED_INFO: return readServiceFile(type);
    default: return parseXMLFile(type);  // no such file here: false
    }
}

// The service writes these and repairs them at its own start: here they
// are only read, and a damaged one is left alone (its values stay as they
// were: no capability flag, no state).
bool XMLReadWriteController::readServiceFile(Type type) {
    const QString path = getXMLFileName(type);
    if (!platform::exists(path.toStdString())) return false;
    auto bytes = readTrusted(type, path);
    if (!bytes) return false;
    if (type == XMLFileType::KYB_STATE && bytes->isEmpty()) {
        qInfo("Success - Document is Valid but file is empty: %s", qPrintable(path));
        return false;  // nothing to read
    }
    const QString schema = type == XMLFileType::WDT_PLT_DEPENDENCY ? WDTDependencySchemaFilename
                           : type == XMLFileType::EDID_SETTING     ? EDIDSchemaFilename
                           : type == XMLFileType::KYB_STATE        ? StateSchemaFilename
                                                                   : PairedInfoSchemaFilename;
    switch (checkBytes(schema, path, *bytes)) {
    case Check::Valid: return parseContent(*bytes);
    case Check::Invalid: qInfo("Invalid Schema - xml file type - [%d] exists", static_cast<int>(type)); return false;
    case Check::Unchecked: return false;
    }
    return false;
}

bool XMLReadWriteController::readAdvancedSettings() {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const QString path = getXMLFileName(type);
    if (!platform::exists(path.toStdString())) return restoreAndReboot(type);
    // Checked and parsed from one copy taken under the shared lock.
    QByteArray bytes;
    switch (checkFile(type, WDTAdvancedSettingSchemaFileName, path, &bytes)) {
    case Check::Valid: return parseContent(bytes);
    case Check::Invalid:
        qInfo("Invalid Schema - xml file type - [%d] exists", static_cast<int>(type));
        return restoreAndReboot(type);
    case Check::Unchecked: return false;
    }
    return false;
}

bool XMLReadWriteController::readList(Type type) {
    const ListFiles* files = listFiles(type);
    const QString path = getXMLFileName(type);
    if (!fileExist(type)) return restoreAndReboot(type);
    QByteArray list;
    const Check entryTemplate = checkFile(type, files->templateSchema, programPath(files->entryTemplate));
    const Check listCheck = checkFile(type, files->listSchema, path, &list);
    if (entryTemplate == Check::Unchecked || listCheck == Check::Unchecked) return false;
    if (entryTemplate == Check::Valid && listCheck == Check::Invalid) {
        // Torn by a power cut during its rewrite: the second copy, written
        // and synced before it, holds the new list whole (or the cut came
        // before the list was touched, and the list would have been whole).
        if (auto copy = readSecondCopy(type)) {
            qCritical("%s damaged: read from its second copy", qPrintable(path));
            if (int err = common::writeInPlace(path, *copy))
                qCritical("%s not put right from its second copy: %s", qPrintable(path), std::strerror(err));
            return parseContent(*copy);
        }
    }
    if (entryTemplate == Check::Invalid || listCheck == Check::Invalid) {
        if (type == XMLFileType::WDT_APPLICATION)
            qInfo("Invalid Application Format Schema - xml file type - [%d] exists", static_cast<int>(type));
        return restoreAndReboot(type);
    }
    return parseContent(list);
}

bool XMLReadWriteController::parseXMLFile(Type type) {
    const QString path = getXMLFileName(type);
    if (path.isEmpty()) return false;
    auto bytes = readTrusted(type, path);
    return bytes && parseContent(*bytes);
}

// By element names, not by the type asked for.
bool XMLReadWriteController::parseContent(const QByteArray& content) {
    QDomDocument document;
    static_cast<void>(document.setContent(content));  // what does not parse leaves an empty document
    const QDomElement root = document.documentElement();
    const QDomElement first = root.firstChild().toElement();
    const QString rootName = root.tagName();
    const QString firstName = first.tagName();
    if (firstName == QLatin1String("WdtApplication")) return parseWDTApplicationInfo(first);
    if (rootName == QLatin1String("AdvancedSetting"))
        return parseWDTAdvancedSetting(root, XMLFileType::WDT_ADVANCED_SETTING);
    if (rootName == QLatin1String("PltDependencySetting"))
        return parseWDTPltDependencySetting(root, XMLFileType::WDT_PLT_DEPENDENCY);
    if (firstName == QLatin1String("Detail")) return parseEDIDInfoSetting(first);
    if (rootName == QLatin1String("KybConfigurationSetting")) return parseStateSetting(root);
    if (firstName == QLatin1String("PairedKYBsDetailTag")) return parsepairedInfoSetting(first);
    if (firstName == QLatin1String("ServerMonitorElement")) return parseServerMonitoringXML(first);
    return false;
}

bool XMLReadWriteController::parseWDTAdvancedSetting(QDomElement root, Type) {
    advanced_[0] = common::attributeNumber(root, QStringLiteral("AlwaysShow"));
    advanced_[1] = common::attributeNumber(root, QStringLiteral("EnableWDT"));
    advanced_[2] = common::attributeNumber(root, QStringLiteral("TimeOutValue"));
    playerFailOverValue_ = common::attributeNumber(root, QStringLiteral("PlayerFailOverValue"));
    applicationPath_ = root.attribute(QStringLiteral("ApplicationPath"));
    return true;
}

bool XMLReadWriteController::parseWDTPltDependencySetting(QDomElement root, Type) {
    platformCapable_ = common::attributeNumber(root, QStringLiteral("PlatformCapable"));
    driverPresent_ = common::attributeNumber(root, QStringLiteral("DriverPresent"));
    playerFailoverCapability_ = common::attributeNumber(root, QStringLiteral("PlayerFailoverCapability"));
    hardwareLedSupport_ = common::attributeNumber(root, QStringLiteral("IsHardwareLEDSupports"));
    serverMonitorCapability_ = common::attributeNumber(root, QStringLiteral("ServerMonitorCapability"));
    advancedSettingCapability_ = common::attributeNumber(root, QStringLiteral("AdvancedSettingCapability"));
    alwaysWdt_ = common::attributeNumber(root, QStringLiteral("AlwaysWDT"));
    return true;
}

bool XMLReadWriteController::parseEDIDInfoSetting(QDomElement firstDetail) {
    int read = 0;
    for (QDomElement e = firstDetail; !e.isNull() && e.tagName() == QLatin1String("Detail");
         e = e.nextSiblingElement()) {
        manufactureName_ = e.attribute(QStringLiteral("manufacture_name")).toUtf8();
        edid_ = e.attribute(QStringLiteral("EDID")).toUtf8();
        qInfo("EDID MD5 Info %s, Manufacture Info:: %s", edid_.constData(), manufactureName_.constData());
        edidMap_.insert(edid_, manufactureName_);
        ++read;
    }
    return read > 0;
}

bool XMLReadWriteController::parseStateSetting(QDomElement root) {
    displayState_ = common::attributeNumber(root, QStringLiteral("CurrentKybDisplayState"));
    qInfo("read from XML displayMessage %d", displayState_);
    currentState_ = common::attributeNumber(root, QStringLiteral("CurrentKybState"));
    qInfo("read from XML currentState %d", currentState_);
    configToolState_ = common::attributeNumber(root, QStringLiteral("ConfigStatus"));
    qInfo("read from XML configToolState %d", configToolState_);
    return true;
}

bool XMLReadWriteController::parsepairedInfoSetting(QDomElement firstTag) {
    pairedList_ = common::pairedEntries(firstTag);
    return !pairedList_.isEmpty();
}

}  // namespace data
