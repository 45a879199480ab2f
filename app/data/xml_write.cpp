// Writing: the desktop program writes its two lists and the fields of the
// advanced settings it changed. Under the file's locks the document as it
// stands is read (a damaged one kept aside first), the new one is made,
// sealed, checked against its schema and written in place, a list after its
// second copy (the program folder is root's: this program makes no files
// there but where the folder allows it). A write refused for want of the
// lock is not tried again: the caller shows the change undone.
#include <sys/stat.h>
#include <unistd.h>

#include <QDomDocument>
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
    if (unsureTypes_ & typeBit(type)) {
        // What it holds is not known: a write now would replace it with
        // what this store never read.
        qCritical("Settings file type %d not written: it could not be read yet; nothing saved", static_cast<int>(type));
        return false;
    }
    if (handedOutUnread_ & typeBit(type)) {
        qCritical("Settings file type %d not written: its list was handed out before it could be read, so what is "
                  "saved would lack what it holds; nothing saved until panelapp starts again",
                  static_cast<int>(type));
        return false;
    }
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
        return writeWDTAdvancedSettingXML(type);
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

// Only the fields this program's user changed, onto the document the file
// holds when the lock is had: another writer's newer fields stay, and a
// value changed only in memory (the handed-out block) never reaches it.
bool XMLReadWriteController::writeWDTAdvancedSettingXML(Type) { return writeAdvancedFields(); }

bool XMLReadWriteController::writeAdvancedFields() {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const QString path = getXMLFileName(type);
    const unsigned fields = changedAdvanced_;
    common::SettingsRead::Outcome found = common::SettingsRead::NoVerdict;
    QByteArray written;
    const auto change = [&](const common::SettingsRead& current) -> std::optional<QByteArray> {
        found = current.outcome;
        QDomDocument doc;
        if ((found != common::SettingsRead::Whole && found != common::SettingsRead::FromCopy) ||
            !doc.setContent(current.document))
            return std::nullopt;
        QDomElement root = doc.documentElement();
        if (fields & kAlwaysShow) root.setAttribute(QStringLiteral("AlwaysShow"), advanced_[0]);
        if (fields & kEnableWdt) root.setAttribute(QStringLiteral("EnableWDT"), advanced_[1]);
        if (fields & kTimeOut) root.setAttribute(QStringLiteral("TimeOutValue"), advanced_[2]);
        if (fields & kAppPath) root.setAttribute(QStringLiteral("ApplicationPath"), applicationPath_);
        if (fields & kFailover) root.setAttribute(QStringLiteral("PlayerFailOverValue"), playerFailOverValue_);
        written = doc.toByteArray(1);
        return written;
    };
    const int err = writeDocument(type, path, WDTAdvancedSettingSchemaFileName, change, false);
    if (err == 0) {
        QDomDocument doc;
        if (doc.setContent(written)) takeAdvancedFromFile(doc.documentElement());
        changedAdvanced_ = 0;
        return true;
    }
    // Dropped, not kept for a later try: the values go back to the file's,
    // which the caller shows as undone.
    if (fields & kAlwaysShow) advanced_[0] = advancedInFile_.alwaysShow;
    if (fields & kEnableWdt) advanced_[1] = advancedInFile_.enableWdt;
    if (fields & kTimeOut) advanced_[2] = advancedInFile_.timeOut;
    if (fields & kAppPath) applicationPath_ = advancedInFile_.appPath;
    if (fields & kFailover) playerFailOverValue_ = advancedInFile_.failover;
    changedAdvanced_ = 0;
    if (err == ECANCELED && found == common::SettingsRead::Damaged) {
        qInfo("Invalid Schema - xml file type - [%d] exists", static_cast<int>(type));
        restoreAndReboot(type);
    }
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
    options.check = documentCheck(schemaName, path);
    // A list may pass a page, which a power cut can tear: its second copy
    // is written (and synced) before it. The advanced settings have one
    // where the service laid it out.
    options.copy = ownList ? common::SecondCopy::Always : common::SecondCopy::IfPresent;
    options.copyMayStandIn = copyTrusted(type, path);
    options.mayCreate = mayCreate;
    options.mode = listFileMode(type);
    const int err = common::rewriteSettings(path, change, options);
    if (err == EWOULDBLOCK) {
        // The other program is between the steps of its own write.
        qCritical("%s not written: another writer holds its lock; not saved", qPrintable(path));
    } else if (err && err != ECANCELED) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
    }
    return err;
}

}  // namespace data
