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
    if (checkContent(type, path, document) != Check::Valid) {
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return false;
    }
    return replaceFile(path, document);
}

bool XMLReadWriteControllerbase::writeWDTAdvancedSettingXML(Type) {
    return writeAdvancedChange(common::kLockWait, false);
}

bool XMLReadWriteControllerbase::writeAdvancedChange(std::chrono::milliseconds lockWait, bool retrying) {
    const QString path = getXMLFileName(XMLFileType::WDT_ADVANCED_SETTING);
    // The desktop program reads and writes this file too: it is read and
    // rewritten in place (same file, same mode) under the exclusive lock,
    // waited for before the store is taken.
    common::SettingsLock held(path, lockWait);
    Lock lock(mutex_);
    if (retrying && (!refused_ || marked_.count(XMLFileType::WDT_ADVANCED_SETTING))) {
        // Nothing waits, or a pass that marked the file writes it at its end.
        return true;
    }
    AdvancedChange change = refused_.value_or(AdvancedChange{});
    refused_.reset();
    if (!retrying) {
        // A retry takes only what was refused: the main thread may be
        // between the setters of a change it is about to write.
        change.add(pending_);
        pending_ = AdvancedChange{};
    }
    if (!held.held()) {
        if (held.error() == EWOULDBLOCK) {
            // Another writer is between its steps: writing now would be cut.
            qCritical("%s not written: another writer holds its lock", qPrintable(path));
            refuse(change);
        } else {
            qCritical("%s not written: its lock cannot be used: %s", qPrintable(path), std::strerror(held.error()));
        }
        return false;
    }
    const bool written = applyAdvancedChange(path, change);
    if (written && retrying) qInfo("Advanced settings written on a later try");
    return written;
}

bool XMLReadWriteControllerbase::applyAdvancedChange(const QString& path, const AdvancedChange& change) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    // Read under the locks this thread holds: the file as it stands now,
    // or, when a cut tore it, its second copy.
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
    if (checkContent(type, path, bytes) != Check::Valid) {
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return false;
    }
    if (int err = putDocument(path, bytes, Way::InPlace)) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    applyToRecord(change);
    return true;
}

void XMLReadWriteControllerbase::applyToRecord(const AdvancedChange& change) {
    if (change.showAtStart) advanced_[kShowAtStart] = *change.showAtStart;
    if (change.watchdogEnabled) advanced_[kWatchdogEnabled] = *change.watchdogEnabled;
    if (change.watchdogTimeout) advanced_[kWatchdogTimeout] = *change.watchdogTimeout;
    if (change.failoverOn) advanced_[kFailoverOn] = *change.failoverOn;
    if (change.applicationPath) applicationPath_ = *change.applicationPath;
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
