// Where the files lie, their checks, reads, writes and repairs.
#include <fcntl.h>

#include <QDomDocument>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>

#include "XMLReadWriteControllerbase.h"
#include "common/program_directory.h"
#include "common/schema_check.h"
#include "common/settings_file.h"
#include "common/system_restart.h"
#include "platform/files.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace dataB {
namespace {

// Gives the whole content or nothing. Callers must take an empty optional as no verdict (checkFile
// turns it into Unchecked), while an empty byte array is a file that was read and holds nothing.
std::optional<QByteArray> readForCheck(const QString& path) {
    // A file that cannot be read now (the desktop program holding and
    // changing it, an I/O error) says nothing about its document: it is left
    // as it is and read again next time, never repaired.
    auto content = common::readShared(path);
    if (!content) {
        // Saved before logging, because the logging call may itself change errno.
        const int err = errno;
        qCritical("%s cannot be read: %s; not checked and left as it is", qPrintable(path), std::strerror(err));
    }
    return content;
}

using Type = XMLFileType::XML_FILE_TYPE;
using Lock = std::lock_guard<std::recursive_mutex>;

// Null for a type that has no file here, which getXMLFileName turns into an empty path.
const QString* workingName(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING: return &WDTAdvancedSettingFileName;
    case XMLFileType::WDT_PLT_DEPENDENCY: return &WDTDependencyFilename;
    case XMLFileType::EDID_SETTING: return &EDIDFilename;
    case XMLFileType::KYB_STATE: return &StateFilename;
    case XMLFileType::KYB_PLAYER_FAILOVER: return &KybFilename;
    case XMLFileType::PAIRED_INFO: return &PairedInfoFileName;
    default: return nullptr;
    }
}

// Covers the same types as workingName, and the two must stay in step: checkContent judges a type
// without a schema name Damaged, so its file would be repaired rather than read.
const QString* schemaName(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING: return &WDTAdvancedSettingSchemaFileName;
    case XMLFileType::WDT_PLT_DEPENDENCY: return &WDTDependencySchemaFilename;
    case XMLFileType::EDID_SETTING: return &EdidSettingSchemaFilename;
    case XMLFileType::KYB_STATE: return &StateSchemaFilename;
    case XMLFileType::KYB_PLAYER_FAILOVER: return &KybPlayerFailoverSchemaFilename;
    case XMLFileType::PAIRED_INFO: return &PairedInfoSchemaFilename;
    default: return nullptr;
    }
}

QString configFolder() { return common::programDirectory() + QStringLiteral("/config/"); }

// These files must exist: for them a missing file is repaired like a damaged one. No type may be
// in both this group and removedWhenDamaged. One in neither, such as WDT_PLT_DEPENDENCY, is read
// unchecked and never repaired.
bool hasDefaultCopy(Type type) {
    return type == XMLFileType::WDT_ADVANCED_SETTING || type == XMLFileType::KYB_PLAYER_FAILOVER;
}

// These files are written whole from the record, so they can be dropped when damaged. For the same
// reason noteRead follows only these types: a write after a failed read would lose what the file
// held.
bool removedWhenDamaged(Type type) {
    return type == XMLFileType::EDID_SETTING || type == XMLFileType::KYB_STATE || type == XMLFileType::PAIRED_INFO;
}

}  // namespace

const QString XMLReadWriteControllerbase::getXMLFileName(Type type) {
    const QString* name = workingName(type);
    const QString path = name ? common::programDirectory() + QLatin1Char('/') + *name : QString();
    qInfo("Path : %s", qPrintable(path));
    return path;
}

QString XMLReadWriteControllerbase::schemaPath(Type type) const {
    const QString* name = schemaName(type);
    return name ? configFolder() + *name : QString();
}

// The default copy bears the working file's own name and differs only in its folder:
// Advanced.settings.xml is restored from config/Advanced.settings.xml.
QString XMLReadWriteControllerbase::defaultCopyPath(Type type) const {
    const QString* name = workingName(type);
    return name ? configFolder() + *name : QString();
}

// The service alone writes its files (the desktop program sends its
// changes of the advanced settings over the loopback link): no other local
// user may write any of them.
mode_t XMLReadWriteControllerbase::fileMode(Type) { return 0644; }

bool XMLReadWriteControllerbase::fileExist(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    return !path.isEmpty() && platform::exists(path.toStdString());
}

bool XMLReadWriteControllerbase::setFilePermissions(const QString& path, mode_t mode) {
    if (platform::host().chmod(path.toStdString(), mode) == 0) return true;
    qCritical("Unable to set permissisons to file");
    return false;
}

// --- checks

XMLReadWriteControllerbase::Check XMLReadWriteControllerbase::checkContent(Type type, const QString& path,
                                                                           const QByteArray& content) {
    // Damaged lets callers replace or remove the file and restart the machine, so it is returned
    // only on a definite finding. Whatever hinders the check itself ends as Unchecked, on which
    // callers leave the file alone.
    const QString schema = schemaPath(type);
    if (schema.isEmpty()) return Check::Damaged;
    // Without its schema a file cannot be judged; repairing it (and
    // rebooting) would then happen at every start.
    if (!common::schemaReadable(schema)) {
        qCritical("Schema %s cannot be read: %s not checked and left as it is", qPrintable(schema), qPrintable(path));
        return Check::Unchecked;
    }
    // Empty content has three outcomes: KYB_STATE passes, PAIRED_INFO goes on to the schema check
    // below, and the other types are damaged. An empty KYB_STATE file then gives no root element,
    // so readXML returns false without a repair.
    if (content.isEmpty()) {
        if (type == XMLFileType::KYB_STATE) {
            qInfo("Success - Document is Valid but file is empty: %s", qPrintable(path));
            return Check::Valid;
        }
        if (type != XMLFileType::PAIRED_INFO) {
            qInfo("Failure - File may corrupt duriing reboot : %s", qPrintable(path));
            return Check::Damaged;
        }
    }
    switch (common::checkAgainstSchema(schema, content)) {
    case common::SchemaVerdict::Valid: return Check::Valid;
    case common::SchemaVerdict::Invalid: return Check::Damaged;
    case common::SchemaVerdict::Unavailable: break;
    }
    // The schema was readable: what failed is the check itself (its helper
    // died, hung or could not start), named here.
    qCritical("No check of %s against %s could be made (%s): not checked and left as it is", qPrintable(path),
              qPrintable(schema), common::schemaChecksWithoutVerdict().last.c_str());
    return Check::Unchecked;
}

// A missing file also ends as Unchecked, because the read fails. Callers that treat absence
// differently must test for it first, as writeFromRecord does.
XMLReadWriteControllerbase::Check XMLReadWriteControllerbase::checkFile(Type type, const QString& path) {
    const auto content = readForCheck(path);
    return content ? checkContent(type, path, *content) : Check::Unchecked;
}

// Wraps checkContent in the form readSettings takes. The returned function holds this object's
// bare pointer, so it must not outlive the controller; type and path are copied into it.
common::DocumentCheck XMLReadWriteControllerbase::documentCheck(Type type, const QString& path) {
    return [this, type, path](const QByteArray& content) {
        switch (checkContent(type, path, content)) {
        case Check::Valid: return common::SchemaVerdict::Valid;
        case Check::Damaged: return common::SchemaVerdict::Invalid;
        case Check::Unchecked: break;
        }
        return common::SchemaVerdict::Unavailable;
    };
}

bool XMLReadWriteControllerbase::IsSchemaValid(Type type) {
    if (!schemaName(type)) return false;
    Lock lock(mutex_);
    // False covers Unchecked as well as Damaged, so it is no proof that the file is bad.
    return checkFile(type, getXMLFileName(type)) == Check::Valid;
}

// --- reading

bool XMLReadWriteControllerbase::readXML(Type type) {
    // A marked file is older than the record. Reading it now would put the old values over changes
    // still waiting to be written, so readMarked answers from memory.
    if (bool result = false; readMarked(type, result)) return result;
    const bool mustExist = hasDefaultCopy(type);
    if (!mustExist && !removedWhenDamaged(type)) return parseXMLFile(type);
    // The mutex is recursive, which lets repair and the element readers called below lock it again
    // on this thread.
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    if (type == XMLFileType::WDT_ADVANCED_SETTING) return readAdvanced(path);
    if (!platform::exists(path.toStdString())) {
        // Absence is a definite answer: nothing would be lost by a write, so an earlier block on
        // writing this type is lifted.
        noteRead(type, true);
        if (mustExist) repair(type);
        return false;
    }
    // Checked and parsed from one copy, read under the shared lock: a write
    // of the desktop program cannot fall between the two.
    const auto content = readForCheck(path);
    if (!content) {
        noteRead(type, false);
        return false;
    }
    switch (checkContent(type, path, *content)) {
    case Check::Valid: noteRead(type, true); return parseFile(type, path, *content);
    // Damaged counts as a verdict too, so writes are not held back afterwards. The read still
    // returns false, as the record was not filled.
    case Check::Damaged: noteRead(type, true); repair(type); return false;
    case Check::Unchecked: noteRead(type, false); return false;
    }
    return false;
}

// Fills the record from the file or from its second copy, and repairs only when neither a whole
// document nor a missing verdict comes back. The caller holds mutex_.
bool XMLReadWriteControllerbase::readAdvanced(const QString& path) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const common::SettingsRead read = common::readSettings(path, documentCheck(type, path));
    switch (read.outcome) {
    case common::SettingsRead::Whole: return parseFile(type, path, read.document);
    case common::SettingsRead::FromCopy:
        // An earlier build's file torn by a cut, or damaged: its copy holds
        // the last whole document, put back now (the damaged one kept aside).
        qCritical("%s read from its second copy", qPrintable(path));
        // The damaged document must be kept aside before putDocument replaces it, or its content
        // would be lost. If it cannot be kept, the file stays and the settings still come from the
        // copy.
        if (!common::keepDamaged(path, read.damaged)) {
            qCritical("%s not put right from its copy: the damaged document could not be kept; read from the copy "
                      "again next time",
                      qPrintable(path));
            // parseContent rather than parseFile: the record is filled, but the mode of the file
            // and the lock files and copies beside it are not touched while the damaged document
            // is still in place.
            return parseContent(read.document);
        }
        if (int err = putDocument(path, read.document)) {
            qCritical("%s not put right from its copy: %s; read from the copy again next time", qPrintable(path),
                      std::strerror(err));
            return parseContent(read.document);
        }
        return parseFile(type, path, read.document);
    case common::SettingsRead::Missing:
    case common::SettingsRead::Damaged: repair(type); return false;
    case common::SettingsRead::NoVerdict: break;
    }
    qCritical("%s could not be read or checked: left as it is", qPrintable(path));
    return false;
}

// Keeps unread_, the types whose last read gave no verdict. If PAIRED_INFO cannot be read it is
// entered here, and writeFromRecord refuses to write it until a later read reaches a verdict or
// DeleteXml succeeds.
void XMLReadWriteControllerbase::noteRead(Type type, bool verdict) {
    if (!removedWhenDamaged(type)) return;
    if (verdict) {
        unread_.erase(type);
        return;
    }
    // insert reports true only for a new entry, so repeated failures are logged once.
    if (unread_.insert(type).second)
        qCritical("%s could not be read: not written until a read of it has a verdict",
                  qPrintable(getXMLFileName(type)));
}

// Reads without a schema check or repair, for types in neither repair group. Content that does not
// parse simply gives false.
bool XMLReadWriteControllerbase::parseXMLFile(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    if (path.isEmpty()) return false;
    auto content = common::readShared(path);
    if (!content) return false;
    return parseFile(type, path, *content);
}

bool XMLReadWriteControllerbase::parseFile(Type type, const QString& path, const QByteArray& content) {
    // The mode is set again at each read, and a failure is only logged: the content is already in
    // memory and can still be parsed.
    if (!setFilePermissions(path, fileMode(type)))
        qWarning("Unable to set Permission to log file %s", qPrintable(path));
    if (type == XMLFileType::WDT_ADVANCED_SETTING) layOutSharedFiles();
    return parseContent(content);
}

bool XMLReadWriteControllerbase::parseContent(const QByteArray& content) {
    QDomDocument document;
    document.setContent(content);  // what does not parse leaves an empty document
    const QDomElement root = document.documentElement();
    // Becomes a null element with an empty tag name when the root has no child or starts with a
    // comment. The tests on the first child's name then fail, and such a file returns false
    // without a list reader running.
    const QDomElement first = root.firstChild().toElement();
    const Type any = XMLFileType::WDT_APPLICATION;  // the readers do not look at it
    // By element names, not by the type asked for.
    if (first.tagName() == QLatin1String("WdtApplication")) return false;
    if (root.tagName() == QLatin1String("AdvancedSetting")) return parseWDTAdvancedSetting(root, any);
    if (root.tagName() == QLatin1String("PltDependencySetting")) return parseWDTPltDependencySetting(root, any);
    if (root.tagName() == QLatin1String("QeldPlayerFailoverCapability"))
        return parsePlayerFailoverCapability(root, any);
    if (root.tagName() == QLatin1String("KybConfigurationSetting"))
        return parseKybConfigurationStateSetting(root, any);
    // The two list files are known by their first entry, whatever the root is called, and their
    // readers get that entry instead of the root.
    if (first.tagName() == QLatin1String("Detail")) return parseEDIDInfoSetting(first, any);
    if (first.tagName() == QLatin1String("PairedKYBsDetailTag")) return parsepairedInfoSetting(first, any);
    return false;
}

// --- writing

bool XMLReadWriteControllerbase::writeXML(Type type) {
    // A write now stores what a mark of the file was waiting for.
    std::vector<WriteDone> waiting = takeMark(type);
    // The lock is taken and released inside writeFromRecord, so this call does not hold it while
    // the waiting callers are told. A request marked after takeMark gets a new mark and its own
    // write.
    const bool written = writeFromRecord(type);
    tell(waiting, written);
    return written;
}

bool XMLReadWriteControllerbase::writeFromRecord(Type type) {
    Lock lock(mutex_);
    // A change of fields, not the record.
    if (type == XMLFileType::WDT_ADVANCED_SETTING) return writeWDTAdvancedSettingXML(type);
    switch (type) {
    // Written without looking at the file already there, unlike the three types that go on below.
    case XMLFileType::WDT_PLT_DEPENDENCY: return writeWDTDependencySettingXML(type);
    case XMLFileType::EDID_SETTING:
    case XMLFileType::KYB_STATE:
    case XMLFileType::PAIRED_INFO: break;
    default: return false;
    }
    const QString path = getXMLFileName(type);
    if (unread_.count(type)) {
        // Written whole from the record, which never took the file in.
        qCritical("%s not written: it could not be read, and what it holds is not known here", qPrintable(path));
        return false;
    }
    // An existing file must pass its check before it is overwritten. A damaged one is removed by
    // repair and this write fails, so the record is not stored by this call. A missing file skips
    // the check and is created.
    if (platform::exists(path.toStdString())) {
        switch (checkFile(type, path)) {
        case Check::Valid: break;
        case Check::Damaged: repair(type); return false;
        case Check::Unchecked: return false;
        }
    }
    switch (type) {
    case XMLFileType::EDID_SETTING: return writeEDIDInfo(type);
    case XMLFileType::KYB_STATE: return writeKybDisplaySettingXML(type);
    // Only PAIRED_INFO can arrive here, as the first switch let through just three types. A type
    // added there needs its own case here.
    default: return writePairedDetailedInXML(type);
    }
}

// Writes at once even while a pass is open, where requestFailOverValue would only mark the file.
// Callers already waiting on a mark get this write's result.
bool XMLReadWriteControllerbase::writePlayerFailOverValue(int value) {
    setPlayerFailOverValue(value);
    return writeXML(XMLFileType::WDT_ADVANCED_SETTING);
}

// Returns 0 on success, otherwise an error number that callers hand to strerror.
int XMLReadWriteControllerbase::putDocument(const QString& path, const QByteArray& document) {
    return common::replaceWhole(path, document, 0644);
}

bool XMLReadWriteControllerbase::replaceFile(const QString& path, const QByteArray& document) {
    if (int err = putDocument(path, document)) {
        qCritical("Error While Reading the File");
        qCritical("%s not written: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    return true;
}

bool XMLReadWriteControllerbase::DeleteXml(Type type) {
    // A marked write of the file ends here: the file's last state is none.
    std::vector<WriteDone> waiting = takeMark(type);
    // Starts true so that a file already absent counts as deleted. Only a failing unlink gives
    // false, and then a block on writing the type stays.
    bool deleted = true;
    {
        Lock lock(mutex_);
        const QString path = getXMLFileName(type);
        if (!path.isEmpty() && platform::exists(path.toStdString()))
            deleted = platform::host().unlink(path.toStdString()) == 0;
        if (deleted) noteRead(type, true);  // known now: no file
    }
    // Told after the block has released the lock. Waiting callers hear the result of the deletion,
    // as their marked write will not be made.
    tell(waiting, deleted);
    return deleted;
}

// --- repair

void XMLReadWriteControllerbase::repair(Type type) {
    // Restarts only if the file was really replaced or removed. Otherwise the next start would
    // find the same file and restart again, without end.
    if (copyDefaultXmls(type)) restartSystem();
}

bool XMLReadWriteControllerbase::copyDefaultXmls(Type type) {
    Lock lock(mutex_);
    const QString path = getXMLFileName(type);
    if (hasDefaultCopy(type)) return putDefaultCopy(type, path);
    if (!removedWhenDamaged(type)) return false;
    // A file that is already gone is as good as removed. errno is looked at only after unlink has
    // failed.
    if (platform::host().unlink(path.toStdString()) == 0 || errno == ENOENT) return true;
    qCritical("Damaged %s could not be removed: %s", qPrintable(path), std::strerror(errno));
    return false;
}

// Only a default copy that passes the schema replaces the working file, so
// a missing or broken copy cannot make every start reboot again.
bool XMLReadWriteControllerbase::putDefaultCopy(Type type, const QString& path) {
    const QString source = defaultCopyPath(type);
    auto content = platform::readFile(source.toStdString());
    if (!content) {
        qCritical("Default copy %s missing: %s left as it is", qPrintable(source), qPrintable(path));
        return false;
    }
    const QByteArray copy = QByteArray::fromStdString(*content);
    // Unchecked is refused as well: a copy that could not be judged must not replace the working
    // file.
    if (checkContent(type, source, copy) != Check::Valid) {
        qCritical("Default copy %s does not pass its schema: %s left as it is", qPrintable(source), qPrintable(path));
        return false;
    }
    if (type == XMLFileType::WDT_ADVANCED_SETTING) {
        // The operator's settings: the damaged document is kept aside
        // first, and one that cannot be kept is not replaced.
        const auto damaged = common::readShared(path);
        // errno here is still the one left by readShared. With ENOENT there is nothing to keep and
        // the default goes in; with EACCES there may be a document that cannot be saved, so
        // nothing is replaced.
        if ((!damaged && errno != ENOENT) || (damaged && !common::keepDamaged(path, *damaged))) {
            qCritical("Default copy not put in place at %s: the damaged document could not be kept in %s: %s",
                      qPrintable(path), qPrintable(common::keptFolderOf(path)), std::strerror(errno));
            return false;
        }
    }
    const bool advanced = type == XMLFileType::WDT_ADVANCED_SETTING;
    const int err = advanced ? putDocument(path, copy) : common::replaceWhole(path, copy, fileMode(type));
    // Comes after the replacement, so the second copy is laid out with the default in place and
    // not the damaged document.
    if (!err && advanced) layOutSharedFiles();
    if (err) {
        qCritical("Default copy not put in place at %s: %s", qPrintable(path), std::strerror(err));
        return false;
    }
    return true;
}

void XMLReadWriteControllerbase::restartSystem() {
    // The restart is only scheduled, so this returns and the service runs on until it comes.
    if (!common::scheduleReboot()) qCritical("Restart could not be scheduled: shutdown -r +1 failed");
}

}  // namespace dataB
