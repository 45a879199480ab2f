// Writing each file whole from the record: one root element, values in
// attributes, one space of indentation per level, no XML declaration.
#include <fcntl.h>

#include <QDomDocument>
#include <cerrno>
#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/schema_check.h"
#include "common/settings_file.h"
#include "platform/files.h"
#include "platform/host.h"

namespace dataB {
namespace {

using Type = XMLFileType::XML_FILE_TYPE;
using Lock = std::lock_guard<std::recursive_mutex>;

// A document of one root element, filled by `fill`.
template <class Fill>
QByteArray document(const QString& rootName, Fill fill) {
    QDomDocument doc;
    QDomElement root = doc.createElement(rootName);
    doc.appendChild(root);
    fill(doc, root);
    return doc.toByteArray(1);
}

QString keyText(const char (&field)[kKybKeyLength + 1]) {
    return QString::fromUtf8(field, static_cast<qsizetype>(::strnlen(field, sizeof field)));
}

}  // namespace

// The next start checks every file against its schema and repairs (with a
// restart) one that fails: such a document is never written.
bool XMLReadWriteControllerbase::replaceChecked(Type type, const QString& path, const QByteArray& document) {
    switch (checkContent(type, path, document)) {
    case Check::Valid: return replaceFile(path, document);
    case Check::Damaged: qCritical("%s not written: the new document does not pass its schema", qPrintable(path)); break;
    case Check::Unchecked: qCritical("%s not written: no check of the new document could be made", qPrintable(path)); break;
    }
    return false;
}

// Under the store's mutex (writeFromRecord). The service is the file's one
// writer: nothing waits for a lock, and a change that is not taken is
// answered so at once, never kept to be tried later.
bool XMLReadWriteControllerbase::writeWDTAdvancedSettingXML(Type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(XMLFileType::WDT_ADVANCED_SETTING);
    const AdvancedChange change = pending_;
    pending_ = AdvancedChange{};
    if (applyAdvancedChange(path, change)) return true;
    takeBack(change);
    return false;
}

bool XMLReadWriteControllerbase::applyAdvancedChange(const QString& path, const AdvancedChange& change) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    // The file as it stands, or, when a cut tore an earlier build's file,
    // its second copy.
    const common::SettingsRead read = common::readSettings(path, documentCheck(type, path));
    switch (read.outcome) {
    case common::SettingsRead::Whole: break;
    case common::SettingsRead::FromCopy: qCritical("%s read from its second copy", qPrintable(path)); break;
    case common::SettingsRead::Missing:  // never made by a write: the default copy is its only source
    case common::SettingsRead::Damaged: repair(type); return false;
    case common::SettingsRead::NoVerdict:
        // What it holds is not known: a change is never written over it.
        qCritical("%s not written: it could not be checked", qPrintable(path));
        return false;
    }
    // A whole file already holds every change; one read from its copy is put right.
    if (change.empty() && read.outcome == common::SettingsRead::Whole) return true;
    if (read.outcome == common::SettingsRead::FromCopy && !common::keepDamaged(path, read.damaged)) {
        qCritical("%s not written: its damaged document could not be kept in %s", qPrintable(path),
                  qPrintable(common::keptFolderOf(path)));
        return false;
    }
    QDomDocument current;
    current.setContent(read.document);
    const QByteArray bytes = document(QStringLiteral("AdvancedSetting"), [&](QDomDocument&, QDomElement& root) {
        // Every attribute the file has, a newer build's too, then the change.
        const QDomNamedNodeMap held = current.documentElement().attributes();
        for (int i = 0; i < held.count(); ++i) {
            const QDomAttr a = held.item(i).toAttr();
            root.setAttribute(a.name(), a.value());
        }
        if (change.showAtStart) root.setAttribute(QStringLiteral("AlwaysShow"), *change.showAtStart);
        if (change.watchdogEnabled) root.setAttribute(QStringLiteral("EnableWDT"), *change.watchdogEnabled);
        if (change.watchdogTimeout) root.setAttribute(QStringLiteral("TimeOutValue"), *change.watchdogTimeout);
        if (change.applicationPath) root.setAttribute(QStringLiteral("ApplicationPath"), *change.applicationPath);
        if (change.failoverOn) root.setAttribute(QStringLiteral("PlayerFailOverValue"), *change.failoverOn);
    });
    // Only a document its schema accepts.
    switch (checkContent(type, path, bytes)) {
    case Check::Valid: break;
    case Check::Damaged:
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return false;
    case Check::Unchecked:
        qCritical("%s not written: no check of the new document could be made", qPrintable(path));
        return false;
    }
    if (int err = putDocument(path, bytes)) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    layOutSharedFiles();
    applyToRecord(change);
    QDomDocument written;
    written.setContent(bytes);
    takeInFile(written.documentElement());
    return true;
}

void XMLReadWriteControllerbase::applyToRecord(const AdvancedChange& change) {
    if (change.showAtStart) advanced_[kShowAtStart] = *change.showAtStart;
    if (change.watchdogEnabled) advanced_[kWatchdogEnabled] = *change.watchdogEnabled;
    if (change.watchdogTimeout) advanced_[kWatchdogTimeout] = *change.watchdogTimeout;
    if (change.failoverOn) advanced_[kFailoverOn] = *change.failoverOn;
    if (change.applicationPath) applicationPath_ = *change.applicationPath;
}

void XMLReadWriteControllerbase::takeBack(const AdvancedChange& change) {
    if (change.showAtStart) advanced_[kShowAtStart] = advancedInFile_[kShowAtStart];
    if (change.watchdogEnabled) advanced_[kWatchdogEnabled] = advancedInFile_[kWatchdogEnabled];
    if (change.watchdogTimeout) advanced_[kWatchdogTimeout] = advancedInFile_[kWatchdogTimeout];
    if (change.failoverOn) advanced_[kFailoverOn] = advancedInFile_[kFailoverOn];
    if (change.applicationPath) applicationPath_ = applicationPathInFile_;
}

bool XMLReadWriteControllerbase::writeWDTDependencySettingXML(Type type) {
    const QString path = getXMLFileName(type);
    const QByteArray bytes = document(QStringLiteral("PltDependencySetting"), [this](QDomDocument&, QDomElement& root) {
        root.setAttribute(QStringLiteral("PlatformCapable"), platformCapable_);
        root.setAttribute(QStringLiteral("DriverPresent"), driverPresent_);
        root.setAttribute(QStringLiteral("PlayerFailoverCapability"), failoverCapability_);
        root.setAttribute(QStringLiteral("IsHardwareLEDSupports"), hardwareLedSupport_);
        root.setAttribute(QStringLiteral("ServerMonitorCapability"), serverMonitorCapability_);
        root.setAttribute(QStringLiteral("AdvancedSettingCapability"), advancedSettingCapability_);
        root.setAttribute(QStringLiteral("AlwaysWDT"), alwaysWdtCapability_);
    });
    // Read by the desktop program at its start: replaced whole, so a reader
    // or a kill never meets it empty or cut short.
    Lock lock(mutex_);
    return replaceFile(path, bytes);
}

bool XMLReadWriteControllerbase::writeEDIDInfo(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    const QByteArray bytes = document(QStringLiteral("EDIDInfo"), [this](QDomDocument& doc, QDomElement& root) {
        for (const st_edidDetail& entry : edidToWrite_) {
            QDomElement detail = doc.createElement(QStringLiteral("Detail"));
            detail.setAttribute(QStringLiteral("manufacture_name"), QString::fromUtf8(entry.manufactureName));
            detail.setAttribute(QStringLiteral("EDID"), QString::fromUtf8(entry.edid));
            root.appendChild(detail);
        }
    });
    return replaceChecked(type, path, bytes);
}

bool XMLReadWriteControllerbase::writeKybDisplaySettingXML(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    const QByteArray bytes =
        document(QStringLiteral("KybConfigurationSetting"), [this](QDomDocument&, QDomElement& root) {
            root.setAttribute(QStringLiteral("CurrentKybDisplayState"), displayState_);
            root.setAttribute(QStringLiteral("CurrentKybState"), configurationState_);
            root.setAttribute(QStringLiteral("ConfigStatus"), wizardStatus_);
        });
    return replaceChecked(type, path, bytes);
}

bool XMLReadWriteControllerbase::writePairedDetailedInXML(Type type) {
    Lock lock(mutex_);
    qInfo("configuredKYBInfoList.empty() [%d]", pairedList_.isEmpty() ? 1 : 0);
    qInfo("configuredKYBInfoList.size() [%d]", static_cast<int>(pairedList_.size()));
    const QString path = getXMLFileName(type);
    if (pairedList_.isEmpty()) {
        // No pairs: no file, rather than an empty list.
        if (platform::exists(path.toStdString())) platform::host().unlink(path.toStdString());
        return false;
    }
    const QByteArray bytes =
        document(QStringLiteral("ConfiguredKYBKeysDetails"), [this](QDomDocument& doc, QDomElement& root) {
            for (const PairedInfoStruct& entry : pairedList_) {
                QDomElement tag = doc.createElement(QStringLiteral("PairedKYBsDetailTag"));
                tag.setAttribute(QStringLiteral("SelfKybKey"), keyText(entry.SelfKybKey));
                tag.setAttribute(QStringLiteral("PairedKYBKey"), keyText(entry.PairedKYBKey));
                root.appendChild(tag);
            }
        });
    return replaceChecked(type, path, bytes);
}

}  // namespace dataB
