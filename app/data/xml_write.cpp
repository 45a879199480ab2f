// Writing: the desktop program writes its two lists and the advanced
// settings. A new document must pass its schema before the file is even
// opened; the file is then rewritten in place under the exclusive lock of
// its lock file, a list after its second copy (the program folder is root's:
// this program makes no files there but where the folder allows it).
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "XMLReadWriteController.h"
#include "common/settings_file.h"
#include "platform/files.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

bool XMLReadWriteController::writeXML(Type type) {
    need(type);  // the values held start from the file's
    switch (type) {
    case XMLFileType::WDT_APPLICATION: {
        if (!fileExist(type)) return restoreAndReboot(type);
        // The entries are built from the template: it must be sound.
        switch (checkFile(type, WDTAppXMLFormatSchemaFileName, programPath(WDTAppXMLFormatFileName))) {
        case Check::Valid: return writeWDTApplicationXML(type);
        case Check::Invalid: return restoreAndReboot(type);
        case Check::Unchecked: return false;
        }
        return false;
    }
    case XMLFileType::WDT_ADVANCED_SETTING: {
        const QString path = getXMLFileName(type);
        // Never made here: the default copy is its only source.
        if (!platform::exists(path.toStdString())) return restoreAndReboot(type);
        switch (checkFile(type, WDTAdvancedSettingSchemaFileName, path)) {
        case Check::Valid: return writeWDTAdvancedSettingXML(type);
        case Check::Invalid: return restoreAndReboot(type);
        case Check::Unchecked: return false;
        }
        return false;
    }
    case XMLFileType::SERVER_MONITOR: return writeServerMonitorXML(type);
    case XMLFileType::WDT_PLT_DEPENDENCY: return writeWDTDependencySettingXML(type);
    case XMLFileType::EDID_SETTING:
    case XMLFileType::KYB_STATE:
    case XMLFileType::PAIRED_INFO:
        qWarning("Settings file type %d is the service's: not written", static_cast<int>(type));
        return false;
    default: return false;
    }
}

bool XMLReadWriteController::writeWDTAdvancedSettingXML(Type type) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("AdvancedSetting"));
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("AlwaysShow"), advanced_[0]);
    root.setAttribute(QStringLiteral("EnableWDT"), advanced_[1]);
    root.setAttribute(QStringLiteral("TimeOutValue"), advanced_[2]);
    root.setAttribute(QStringLiteral("ApplicationPath"), applicationPath_);
    root.setAttribute(QStringLiteral("PlayerFailOverValue"), playerFailOverValue_);
    return writeDocument(type, getXMLFileName(type), WDTAdvancedSettingSchemaFileName, doc.toByteArray(1), false);
}

// The capability flags are the service's to write (it finds them out).
bool XMLReadWriteController::writeWDTDependencySettingXML(Type type) {
    qWarning("Settings file type %d is the service's: not written", static_cast<int>(type));
    return false;
}

bool XMLReadWriteController::writeDocument(Type type, const QString& path, const QString& schemaName,
                                           const QByteArray& document, bool mayCreate) {
    if (checkBytes(schemaName, path, document) != Check::Valid) {
        qCritical("%s not written: the new document does not pass its schema", qPrintable(path));
        return false;
    }
    auto& h = platform::host();
    struct stat st {};
    int err = 0;
    if (h.stat(path.toStdString(), &st) == 0) {
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
            qCritical("Error While Reading the File");
            qCritical("%s belongs to uid %u: not written", qPrintable(path), static_cast<unsigned>(st.st_uid));
            return false;
        }
        // The lists are this user's alone: a mode that lets others write
        // (or, for the server list, read) them is taken back before the new
        // list goes in.
        const bool ownList = type == XMLFileType::WDT_APPLICATION || type == XMLFileType::SERVER_MONITOR;
        const mode_t wanted = listFileMode(type);
        if (ownList && st.st_uid == ::geteuid() && (st.st_mode & 07777) != wanted &&
            h.chmod(path.toStdString(), wanted) != 0)
            qWarning("%s keeps mode %o: %s", qPrintable(path), st.st_mode & 07777, std::strerror(errno));
        // A list may pass a page, which a power cut can tear: its second
        // copy is written (and synced) before it.
        err = ownList ? common::writeInPlaceWithCopy(path, document) : common::writeInPlace(path, document);
    } else if (mayCreate) {
        err = common::writeNew(path, document, listFileMode(type));
    } else {
        err = ENOENT;
    }
    if (err == EWOULDBLOCK) {
        // The other program is between the steps of its own write.
        qCritical("%s not written: another writer holds its lock; tried again later", qPrintable(path));
        retryLater(type);
        return false;
    }
    if (err) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    return true;
}

void XMLReadWriteController::retryLater(Type type) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!retryRefused_ || !app || (retryTypes_ & typeBit(type))) return;
    retryTypes_ |= typeBit(type);
    QTimer::singleShot(kRetryPauseMs, app, [this, type] {
        retryTypes_ &= ~typeBit(type);
        if (writeXML(type)) qInfo("Settings file type %d written on a later try", static_cast<int>(type));
    });
}

}  // namespace data
