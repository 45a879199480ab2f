// Writing: the desktop program writes its two lists, their only writer
// (the service alone writes the advanced settings). Under the list's lock
// the document as it stands is read (a damaged one kept aside first), the
// new one is made, sealed, checked against its schema and written in place
// after its second copy (the program folder is root's: this program makes
// no files there but where the folder allows it). A write refused for want
// of the lock is not tried again: the caller shows the change undone.
#include <sys/stat.h>
#include <unistd.h>

#include <QDomDocument>
#include <cerrno>
#include <cstring>

#include "XMLReadWriteController.h"
#include "common/schema_check.h"
#include "common/settings_file.h"
#include "platform/files.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

bool XMLReadWriteController::writeXML(Type type) {
    lastRefusal_.clear();
    bool written = false;
    if (troubles_.contains(type)) {
        // What it holds is not known, or it is not this store's to write:
        // a write now would replace it with what this store never read.
        lastRefusal_ = troubles_.value(type).text();
        qCritical("Settings file type %d not written: it could not be read or may not be written; nothing saved",
                  static_cast<int>(type));
    } else {
        written = writeType(type, appList_, serverList_);
    }
    refusal_ = lastRefusal_;
    return written;
}

void XMLReadWriteController::saveList(Type type, std::function<void(bool written)> done) {
    Save save{type == XMLFileType::WDT_APPLICATION ? appList_ : QList<appMonitor::WDTApplicationData>{},
              type == XMLFileType::SERVER_MONITOR ? serverList_ : QList<ServerMonitorStruct>{}, std::move(done)};
    SaveLine& line = saves_[type];
    if (line.running) {
        line.waiting = std::move(save);  // holds every change asked so far
        return;
    }
    startSave(type, std::move(save));
}

void XMLReadWriteController::startSave(Type type, Save save) {
    saves_[type].running = true;
    if (troubles_.contains(type)) {
        // Refused without a check: answered as any save is, a turn later.
        const QString why = troubles_.value(type).text();
        qCritical("Settings file type %d not written: it could not be read or may not be written; nothing saved",
                  static_cast<int>(type));
        QMetaObject::invokeMethod(
            &answers_, [this, type, save, why] { saveAnswered(type, save, false, why); }, Qt::QueuedConnection);
        return;
    }
    // The write reads nothing the GUI thread changes meanwhile: the lists
    // are the save's copies, and no other write runs (one thread).
    saveThread_.start([this, type, save] {
        lastRefusal_.clear();
        const bool written = writeType(type, save.apps, save.servers);
        const QString why = lastRefusal_;
        QMetaObject::invokeMethod(
            &answers_, [this, type, save, written, why] { saveAnswered(type, save, written, why); },
            Qt::QueuedConnection);
    });
}

void XMLReadWriteController::saveAnswered(Type type, const Save& save, bool written, const QString& why) {
    SaveLine& line = saves_[type];
    line.running = false;
    refusal_ = written ? QString() : why;
    if (written) {
        if (type == XMLFileType::WDT_APPLICATION) appListFiled_ = save.apps;
        if (type == XMLFileType::SERVER_MONITOR) serverListFiled_ = save.servers;
    } else {
        // The file holds what it held: so does the store, and a save
        // waiting (it held this change too) is dropped.
        line.waiting.reset();
        if (type == XMLFileType::WDT_APPLICATION) appList_ = appListFiled_;
        if (type == XMLFileType::SERVER_MONITOR) serverList_ = serverListFiled_;
    }
    std::optional<Save> next = std::move(line.waiting);
    line.waiting.reset();
    if (next) startSave(type, std::move(*next));
    if (save.done) save.done(written);
}

bool XMLReadWriteController::writeType(Type type, const QList<appMonitor::WDTApplicationData>& apps,
                                       const QList<ServerMonitorStruct>& servers) {
    switch (type) {
    case XMLFileType::WDT_APPLICATION: {
        if (!fileExist(type)) {
            lastRefusal_ = QStringLiteral("the application list or its entry template is missing");
            return restoreAndReboot(type);
        }
        // The entries are built from the template: it must be sound.
        FileTrouble why;
        switch (checkFile(type, WDTAppXMLFormatSchemaFileName, programPath(WDTAppXMLFormatFileName), nullptr, &why)) {
        case Check::Valid: return writeApplications(type, apps);
        case Check::Invalid:
            lastRefusal_ = QStringLiteral("the entry template %1 does not pass its schema").arg(why.file);
            return restoreAndReboot(type);
        case Check::Unchecked:
            lastRefusal_ = why.file.isEmpty()
                               ? QStringLiteral("no check could be made of the entry template (%1)")
                                     .arg(QString::fromStdString(common::schemaChecksWithoutVerdict().last))
                               : why.text();
            return false;
        }
        return false;
    }
    case XMLFileType::SERVER_MONITOR: return writeServers(type, servers);
    case XMLFileType::WDT_ADVANCED_SETTING: return writeWDTAdvancedSettingXML(type);
    case XMLFileType::WDT_PLT_DEPENDENCY: return writeWDTDependencySettingXML(type);
    case XMLFileType::EDID_SETTING:
    case XMLFileType::KYB_STATE:
    case XMLFileType::PAIRED_INFO:
        qWarning("Settings file type %d is the service's: not written", static_cast<int>(type));
        return false;
    default: return false;
    }
}

// The service alone writes the advanced settings: the failover switch and
// the watchdog block are sent to it over the loopback link.
bool XMLReadWriteController::writeWDTAdvancedSettingXML(Type type) {
    qWarning("Settings file type %d is the service's: not written", static_cast<int>(type));
    return false;
}

// The capability flags are the service's to write (it finds them out).
bool XMLReadWriteController::writeWDTDependencySettingXML(Type type) {
    qWarning("Settings file type %d is the service's: not written", static_cast<int>(type));
    return false;
}

int XMLReadWriteController::writeDocument(Type type, const QString& path, const QString& schemaName,
                                          const common::DocumentChange& change, bool mayCreate) {
    auto& h = platform::host();
    struct stat st {};
    const bool ownList = type == XMLFileType::WDT_APPLICATION || type == XMLFileType::SERVER_MONITOR;
    if (h.stat(path.toStdString(), &st) == 0) {
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
            qCritical("Error While Reading the File");
            qCritical("%s belongs to uid %u: not written", qPrintable(path), static_cast<unsigned>(st.st_uid));
            lastRefusal_ = QStringLiteral("%1 belongs to uid %2").arg(path).arg(st.st_uid);
            return EPERM;
        }
        // The lists are this user's alone: a mode that lets others write
        // (or, for the server list, read) them is taken back before the new
        // list goes in.
        const mode_t wanted = listFileMode(type);
        if (ownList && st.st_uid == ::geteuid() && (st.st_mode & 07777) != wanted &&
            h.chmod(path.toStdString(), wanted) != 0)
            qWarning("%s keeps mode %o: %s", qPrintable(path), st.st_mode & 07777, std::strerror(errno));
    } else if (!mayCreate) {
        return ENOENT;
    }
    common::RewriteOptions options;
    // A check without a verdict and a lock not had both come back as
    // EAGAIN (EWOULDBLOCK is the same number): the check says which.
    bool unchecked = false;
    options.check = [&unchecked, check = documentCheck(schemaName, path)](const QByteArray& bytes) {
        const common::SchemaVerdict verdict = check(bytes);
        if (verdict == common::SchemaVerdict::Unavailable) unchecked = true;
        return verdict;
    };
    // A list may pass a page, which a power cut can tear: its second copy
    // is written (and synced) before it.
    options.copy = common::SecondCopy::Always;
    options.copyMayStandIn = copyTrusted(type, path);
    options.mayCreate = mayCreate;
    options.mode = listFileMode(type);
    const int err = common::rewriteSettings(path, change, options);
    if (err && unchecked) {
        // The check could not be made, on the file or the new document.
        qCritical("%s not written: no check could be made; not saved", qPrintable(path));
        lastRefusal_ = QStringLiteral("no check of %1 could be made (%2)")
                           .arg(path, QString::fromStdString(common::schemaChecksWithoutVerdict().last));
    } else if (err == EWOULDBLOCK) {
        // Another writer is between the steps of its own write.
        qCritical("%s not written: another writer holds its lock; not saved", qPrintable(path));
        lastRefusal_ = QStringLiteral("another writer holds the lock of %1").arg(path);
    } else if (err && err != ECANCELED) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        lastRefusal_ = QStringLiteral("%1 could not be written: %2 (errno %3)")
                           .arg(path, QString::fromLocal8Bit(std::strerror(err)))
                           .arg(err);
    }
    return err;
}

}  // namespace data
