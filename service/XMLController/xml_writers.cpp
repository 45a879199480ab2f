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

bool XMLReadWriteControllerbase::writeWDTAdvancedSettingXML(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    const QByteArray bytes = document(QStringLiteral("AdvancedSetting"), [this](QDomDocument&, QDomElement& root) {
        root.setAttribute(QStringLiteral("AlwaysShow"), advanced_[kShowAtStart]);
        root.setAttribute(QStringLiteral("EnableWDT"), advanced_[kWatchdogEnabled]);
        root.setAttribute(QStringLiteral("TimeOutValue"), advanced_[kWatchdogTimeout]);
        root.setAttribute(QStringLiteral("ApplicationPath"), applicationPath_);
        root.setAttribute(QStringLiteral("PlayerFailOverValue"), advanced_[kFailoverOn]);
    });
    // The desktop program reads and writes this file too: it is rewritten
    // in place (same file, same mode) under the exclusive lock of its lock
    // file, and only with a document its schema accepts.
    if (checkContent(type, path, bytes) != Check::Valid) {
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return false;
    }
    if (int err = putDocument(path, bytes, Way::InPlace)) {
        if (err == EWOULDBLOCK) {
            // Another writer is between its steps: writing now would be cut.
            qCritical("%s not written: another writer holds its lock; tried again later", qPrintable(path));
            refuse();
            return false;
        }
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    refused_.reset();  // the record is on disk: nothing left to try again
    return true;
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
