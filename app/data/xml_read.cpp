// Reading: which checks each type needs, then the parsers of the service's
// files (the two lists' parsers are in their own files).
#include <fcntl.h>
#include <sys/stat.h>

#include <QDomDocument>
#include <cerrno>
#include <cstring>

#include "XMLReadWriteController.h"
#include "common/schema_check.h"
#include "common/settings_file.h"
#include "common/xml_values.h"
#include "platform/files.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

bool XMLReadWriteController::readXML(Type type) {
    troubles_.remove(type);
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

// Nothing was decided: the values stay as they were, and the store does not
// write the file (what it holds in memory is not what the file holds).
bool XMLReadWriteController::noVerdict(Type type) {
    troubles_[type] = {getXMLFileName(type),
                       QStringLiteral("could not be checked (%1)")
                           .arg(QString::fromStdString(common::schemaChecksWithoutVerdict().last)),
                       QStringLiteral("see that boardschema-check answers (the log says how it failed)"), false};
    qWarning("Settings file type %d not read: no verdict on it; not written either", static_cast<int>(type));
    return false;
}

// Not read for its own sake (its owner, its mode, a failed read): that
// list alone is left out and never written in the run; the start goes on.
bool XMLReadWriteController::leaveUnread(Type type, FileTrouble trouble) {
    trouble.read = false;
    qCritical("%s", qPrintable(trouble.text()));
    troubles_[type] = trouble;
    return false;
}

// The service writes these and repairs them at its own start: here they
// are only read, and a damaged one is left alone (its values stay as they
// were: no capability flag, no state).
bool XMLReadWriteController::readServiceFile(Type type) {
    const QString path = getXMLFileName(type);
    if (!platform::exists(path.toStdString())) return false;
    if (!trustedForRead(type, path)) return false;
    // One this user cannot open is named (the capability flags' decides
    // the start: its box says which file, why and the fix).
    if (platform::UniqueFd probe(platform::host().open(path.toStdString(), O_RDONLY | O_CLOEXEC)); !probe.valid()) {
        const int err = errno;
        FileTrouble trouble = unreadable(path, err);
        if (err == EACCES || err == EPERM)
            trouble.fix = QStringLiteral(
                              "as root, chmod 644 %1 (the service's files are root's, readable by every "
                              "user)")
                              .arg(path);
        return leaveUnread(type, trouble);
    }
    struct stat st {};
    if (type == XMLFileType::KYB_STATE && platform::host().stat(path.toStdString(), &st) == 0 && st.st_size == 0) {
        qInfo("Success - Document is Valid but file is empty: %s", qPrintable(path));
        return false;  // nothing to read
    }
    const QString schema = type == XMLFileType::WDT_PLT_DEPENDENCY ? WDTDependencySchemaFilename
                           : type == XMLFileType::EDID_SETTING     ? EDIDSchemaFilename
                           : type == XMLFileType::KYB_STATE        ? StateSchemaFilename
                                                                   : PairedInfoSchemaFilename;
    const common::SettingsRead read =
        common::readSettings(path, documentCheck(schema, path), copyTrusted(type, path));
    switch (read.outcome) {
    case common::SettingsRead::Whole:
    case common::SettingsRead::FromCopy: return parseContent(read.document);
    case common::SettingsRead::Damaged:
        qInfo("Invalid Schema - xml file type - [%d] exists", static_cast<int>(type));
        return false;
    case common::SettingsRead::Missing: return false;
    case common::SettingsRead::NoVerdict: return noVerdict(type);
    }
    return false;
}

// The service alone writes it (replacing it whole) and repairs it at its
// own reads: here it is only read, and a damaged or missing one is left to
// the service (the values stay as they were).
bool XMLReadWriteController::readAdvancedSettings() {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    // Read at each answer any local user can send: no line per read.
    const QString path = programPath(WDTAdvancedSettingFileName);
    if (!platform::exists(path.toStdString())) return false;
    if (!trustedForRead(type, path)) return false;
    // An earlier build's file torn by a cut is read from its copy.
    const common::SettingsRead read = common::readSettings(path, documentCheck(WDTAdvancedSettingSchemaFileName, path),
                                                           copyTrusted(type, path));
    switch (read.outcome) {
    case common::SettingsRead::Whole:
    case common::SettingsRead::FromCopy: return parseContent(read.document);
    case common::SettingsRead::Damaged:
        qInfo("Invalid Schema - xml file type - [%d] exists", static_cast<int>(type));
        return false;
    case common::SettingsRead::Missing: return false;
    case common::SettingsRead::NoVerdict: return noVerdict(type);
    }
    return false;
}

int XMLReadWriteController::readPlayerFailOverValue() {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    // Read at each answer any local user can send: no line per read.
    const QString path = programPath(WDTAdvancedSettingFileName);
    if (!platform::exists(path.toStdString()) || !trustedForRead(type, path)) return -1;
    // On the window's thread, so without the schema check (its helper may
    // take seconds to start on a busy board): the service's seal (a torn
    // file is read from its copy) and the value itself are checked.
    const auto check = [](const QByteArray& bytes) {
        QDomDocument document;
        if (!document.setContent(bytes)) return common::SchemaVerdict::Invalid;
        const QDomElement root = document.documentElement();
        const QString value = root.attribute(QStringLiteral("PlayerFailOverValue"));
        return root.tagName() == QLatin1String("AdvancedSetting") && (value == "0" || value == "1")
                   ? common::SchemaVerdict::Valid
                   : common::SchemaVerdict::Invalid;
    };
    const common::SettingsRead read = common::readSettings(path, check, copyTrusted(type, path));
    if (read.outcome != common::SettingsRead::Whole && read.outcome != common::SettingsRead::FromCopy) {
        qWarning("%s: the failover setting could not be read", qPrintable(path));
        return -1;
    }
    QDomDocument document;
    document.setContent(read.document);
    return common::attributeNumber(document.documentElement(), QStringLiteral("PlayerFailOverValue"));
}

bool XMLReadWriteController::readList(Type type) {
    const ListFiles* files = listFiles(type);
    const QString path = getXMLFileName(type);
    // A first start: no list yet. A template missing beside a list is one
    // that cannot be used (below).
    if (!platform::exists(path.toStdString())) return restoreAndReboot(type);
    // The template only builds a save's entries: one that cannot be used
    // (torn, say) leaves the list read, and not savable; putting the
    // defaults back would put the empty list over the operator's.
    std::optional<FileTrouble> templateTrouble;
    FileTrouble why;
    const int uncheckedBefore = common::schemaChecksWithoutVerdict().count;
    const QString templatePath = programPath(files->entryTemplate);
    switch (checkFile(type, files->templateSchema, templatePath, nullptr, &why)) {
    case Check::Valid: break;
    case Check::Invalid:
        if (type == XMLFileType::WDT_APPLICATION)
            qInfo("Invalid Application Format Schema - xml file type - [%d] exists", static_cast<int>(type));
        templateTrouble = FileTrouble{templatePath,
                                      QStringLiteral("does not pass its schema (the list's entry template)"),
                                      QStringLiteral("as its owner, put its default copy %1 in its place")
                                          .arg(configPath(files->entryTemplate)),
                                      true};
        break;
    case Check::Unchecked:
        if (common::schemaChecksWithoutVerdict().count > uncheckedBefore || why.file.isEmpty()) return noVerdict(type);
        why.cause += QStringLiteral(" (the list's entry template)");
        why.read = true;
        templateTrouble = why;
        break;
    }
    // A list not to be trusted (its owner or its mode) is not known: it is
    // not shown, watched or written in the run (shown empty, it would be
    // saved over with what the operator adds).
    if (!trustedForRead(type, path, &why)) return leaveUnread(type, why);
    const common::SettingsRead read =
        common::readSettings(path, documentCheck(files->listSchema, path), copyTrusted(type, path));
    if (read.outcome == common::SettingsRead::Whole || read.outcome == common::SettingsRead::FromCopy) {
        if (auto own = templateTrouble ? templateTrouble : notWritable(path)) {
            qCritical("%s", qPrintable(own->text()));
            troubles_[type] = *own;
        }
    }
    switch (read.outcome) {
    case common::SettingsRead::Whole: return parseContent(read.document);
    case common::SettingsRead::FromCopy: {
        // Torn by a power cut during its rewrite (the copy, written and
        // synced before it, holds the new list or the old one whole), or
        // spoilt by hand: the file is kept aside and put right.
        qCritical("%s damaged: read from its second copy", qPrintable(path));
        const QByteArray copy = read.document;
        common::RewriteOptions options;
        options.check = documentCheck(files->listSchema, path);
        options.copy = common::SecondCopy::Always;
        options.copyMayStandIn = copyTrusted(type, path);
        // Not put right where the run writes nothing of it.
        if (int err = troubles_.contains(type) ? 0
                      : common::rewriteSettings(path, [&](const common::SettingsRead&) { return std::optional(copy); },
                                                options))
            qCritical("%s not put right from its second copy: %s", qPrintable(path), std::strerror(err));
        return parseContent(copy);
    }
    case common::SettingsRead::Damaged:
        if (type == XMLFileType::WDT_APPLICATION)
            qInfo("Invalid Application Format Schema - xml file type - [%d] exists", static_cast<int>(type));
        return restoreAndReboot(type);
    case common::SettingsRead::Missing: return restoreAndReboot(type);
    case common::SettingsRead::NoVerdict: return read.error ? leaveUnread(type, unreadable(path, read.error)) : noVerdict(type);
    }
    return false;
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
