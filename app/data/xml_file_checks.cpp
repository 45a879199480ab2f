// Where the files lie, whether they may be trusted, their schema checks and
// the restore of the desktop program's own files.
#include <sys/stat.h>
#include <unistd.h>

#include <QThread>
#include <cerrno>
#include <cstring>
#include <optional>

#include "XMLReadWriteController.h"
#include "common/program_directory.h"
#include "common/schema_check.h"
#include "common/schema_helper_process.h"
#include "common/settings_file.h"
#include "common/system_restart.h"
#include "platform/files.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

namespace {

const QString* workingName(Type type) {
    switch (type) {
    case XMLFileType::WDT_APPLICATION: return &WDTAppXMLFileName;
    case XMLFileType::WDT_ADVANCED_SETTING: return &WDTAdvancedSettingFileName;
    case XMLFileType::WDT_PLT_DEPENDENCY: return &WDTDependencyFilename;
    case XMLFileType::EDID_SETTING: return &EDIDFilename;
    case XMLFileType::KYB_STATE: return &KYBState;
    case XMLFileType::PAIRED_INFO: return &PairedInfoFileName;
    case XMLFileType::SERVER_MONITOR: return &ServerMontoringDataFile;
    default: return nullptr;
    }
}

const QString* schemaName(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING: return &WDTAdvancedSettingSchemaFileName;
    case XMLFileType::WDT_PLT_DEPENDENCY: return &WDTDependencySchemaFilename;
    case XMLFileType::EDID_SETTING: return &EDIDSchemaFilename;
    case XMLFileType::KYB_STATE: return &StateSchemaFilename;
    case XMLFileType::PAIRED_INFO: return &PairedInfoSchemaFilename;
    default: return nullptr;
    }
}

bool isOwnList(Type type) { return type == XMLFileType::WDT_APPLICATION || type == XMLFileType::SERVER_MONITOR; }

QString modeText(mode_t mode) { return QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0')); }
QString ownerText(uid_t uid) { return uid == 0 ? QStringLiteral("root") : QStringLiteral("uid %1").arg(uid); }
QString thisUser() { return QStringLiteral("this program's user (uid %1)").arg(::geteuid()); }

// The fix that hands a list to this program's user: root's to run, and
// with the list's lock file and second copy where they are another's (the
// service lays them out for the list's owner at its start), or saves stay
// refused after it.
QString chownFix(const QString& path) {
    QStringList paths{path};
    for (const QString& beside : {common::lockFileOf(path), common::secondCopyOf(path)}) {
        struct stat st {};
        if (platform::host().stat(beside.toStdString(), &st) == 0 && st.st_uid != ::geteuid()) paths << beside;
    }
    return QStringLiteral("as root, chown %1 %2").arg(::geteuid()).arg(paths.join(QLatin1Char(' ')));
}

// The service (root) writes its files; the two lists are this program's
// user's. The application list decides which programs get started, so a
// list another local user could have written is not taken. A list its
// group may write is one of those: who holds the group is the account
// database's to say, and can change; the fix is one chmod by its owner.
std::optional<XMLReadWriteController::FileTrouble> distrust(Type type, const QString& path, const struct stat& st,
                                                            mode_t wanted) {
    if (!S_ISREG(st.st_mode))
        return XMLReadWriteController::FileTrouble{path, QStringLiteral("is not a plain file"),
                                                   QStringLiteral("put the file itself in its place")};
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return XMLReadWriteController::FileTrouble{
            path, QStringLiteral("belongs to %1, not to root or %2").arg(ownerText(st.st_uid), thisUser()),
            QStringLiteral("once what it holds is checked, %1").arg(chownFix(path))};
    if (isOwnList(type) && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return XMLReadWriteController::FileTrouble{
            path,
            QStringLiteral("has mode %1: users other than its owner may write it").arg(modeText(st.st_mode)),
            QStringLiteral("once what it holds is checked, chmod %1 %2 as its owner")
                .arg(QString::number(wanted, 8), path)};
    return std::nullopt;
}

bool trusted(Type type, const QString& path, const struct stat& st, mode_t wanted,
             XMLReadWriteController::FileTrouble* why) {
    const auto trouble = distrust(type, path, st, wanted);
    if (!trouble) return true;
    qCritical("%s %s: not used", qPrintable(path), qPrintable(trouble->cause));
    if (why) *why = *trouble;
    return false;
}

}  // namespace

mode_t XMLReadWriteController::listFileMode(Type type) {
    return type == XMLFileType::SERVER_MONITOR ? 0600 : 0644;
}

const XMLReadWriteController::ListFiles* XMLReadWriteController::listFiles(Type type) {
    static const ListFiles applications{WDTAppXMLFileName, WDTAppXMLSchemaFileName, WDTAppXMLFormatFileName,
                                        WDTAppXMLFormatSchemaFileName};
    static const ListFiles servers{ServerMontoringDataFile, ServerMonitoringDataSchemaFile,
                                   ServerMonitoringDataFormatFile, ServerMonitoringDataFormatSchemaFile};
    if (type == XMLFileType::WDT_APPLICATION) return &applications;
    if (type == XMLFileType::SERVER_MONITOR) return &servers;
    return nullptr;
}

QString XMLReadWriteController::programPath(const QString& name) {
    return common::programDirectory() + QLatin1Char('/') + name;
}

QString XMLReadWriteController::configPath(const QString& name) {
    return common::programDirectory() + QStringLiteral("/config/") + name;
}

const QString XMLReadWriteController::getXMLFileName(Type type) {
    const QString* name = workingName(type);
    const QString path = name ? programPath(*name) : QString();
    qInfo("Path : %s", qPrintable(path));
    return path;
}

bool XMLReadWriteController::fileExist(Type type) {
    if (const ListFiles* files = listFiles(type))
        return platform::exists(programPath(files->entryTemplate).toStdString()) &&
               platform::exists(programPath(files->list).toStdString());
    const QString path = getXMLFileName(type);
    return !path.isEmpty() && platform::exists(path.toStdString());
}

// --- checks

bool XMLReadWriteController::trustedForRead(Type type, const QString& path, FileTrouble* why) {
    struct stat st {};
    const mode_t wanted = listFileMode(type);
    if (platform::host().stat(path.toStdString(), &st) != 0) {
        const int err = errno;
        if (why)
            *why = {path, QStringLiteral("cannot be looked at: %1 (errno %2)").arg(QString::fromLocal8Bit(std::strerror(err))).arg(err),
                    QStringLiteral("see that it and its folder are there and open to %1").arg(thisUser())};
        qCritical("%s cannot be looked at: %s (errno %d): not used", qPrintable(path), std::strerror(err), err);
        return false;
    }
    if (!trusted(type, path, st, wanted, why)) return false;
    // A list of ours readable by more users than its mode allows (an older
    // install made the server list 0644) is taken back before it is read.
    if (isOwnList(type) && st.st_uid == ::geteuid() && (st.st_mode & 0777 & ~wanted)) {
        if (platform::host().chmod(path.toStdString(), wanted) == 0)
            qInfo("%s had mode %o: now %o", qPrintable(path), st.st_mode & 07777, wanted);
        else
            qWarning("%s keeps mode %o: %s", qPrintable(path), st.st_mode & 07777, std::strerror(errno));
    }
    return true;
}

// The copy stands in for the file only when it is trusted as the file is.
bool XMLReadWriteController::copyTrusted(Type type, const QString& path) {
    const QString copy = common::secondCopyOf(path);
    struct stat st {};
    if (platform::host().lstat(copy.toStdString(), &st) != 0) return false;
    return trusted(type, copy, st, listFileMode(type), nullptr);
}

// Root's list (a restore by hand, an older install) is read, but this
// program's user cannot write it in place.
std::optional<XMLReadWriteController::FileTrouble> XMLReadWriteController::notWritable(const QString& path) {
    struct stat st {};
    if (::geteuid() == 0 || platform::host().stat(path.toStdString(), &st) != 0) return std::nullopt;
    if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR)) return std::nullopt;
    return FileTrouble{path,
                       QStringLiteral("belongs to %1 with mode %2: %3 may read it but not write it")
                           .arg(ownerText(st.st_uid), modeText(st.st_mode), thisUser()),
                       st.st_uid == ::geteuid() ? QStringLiteral("chmod u+w %1").arg(path) : chownFix(path),
                       true};
}

common::DocumentCheck XMLReadWriteController::documentCheck(const QString& schemaName, const QString& path) {
    return [this, schemaName, path](const QByteArray& bytes) {
        switch (checkBytes(schemaName, path, bytes)) {
        case Check::Valid: return common::SchemaVerdict::Valid;
        case Check::Invalid: return common::SchemaVerdict::Invalid;
        case Check::Unchecked: break;
        }
        return common::SchemaVerdict::Unavailable;
    };
}

std::optional<QByteArray> XMLReadWriteController::readTrusted(Type type, const QString& path, FileTrouble* why) {
    if (!trustedForRead(type, path, why)) return std::nullopt;
    // Under the shared lock: a writer of the other program never leaves a
    // half-written file in this copy.
    auto bytes = common::readShared(path);
    if (!bytes) {
        const int err = errno;
        qCritical("%s cannot be read: %s (errno %d)", qPrintable(path), std::strerror(err), err);
        if (why) *why = unreadable(path, err);
    }
    return bytes;
}

XMLReadWriteController::FileTrouble XMLReadWriteController::unreadable(const QString& path, int err) {
    struct stat st {};
    const bool seen = platform::host().stat(path.toStdString(), &st) == 0;
    const QString cause = QStringLiteral("cannot be read by %1: %2 (errno %3)")
                              .arg(thisUser(), QString::fromLocal8Bit(std::strerror(err)))
                              .arg(err) +
                          (seen ? QStringLiteral("; it belongs to %1 with mode %2").arg(ownerText(st.st_uid), modeText(st.st_mode))
                                : QString());
    const QString fix = err == EACCES || err == EPERM
                            ? chownFix(path)
                            : QStringLiteral("see what keeps it from being read (the log names it)");
    return {path, cause, fix, false};
}

XMLReadWriteController::Check XMLReadWriteController::checkBytes(const QString& schemaName, const QString& path,
                                                                 const QByteArray& bytes) {
    const QString schema = configPath(schemaName);
    // A save's check, off the window's thread, may wait for the helper the
    // idle close killed to end (on a busy board that takes seconds), then
    // for the next one's start and its answer, each within the helper's
    // answer time. On the window's thread nothing waits for a killed one.
    using Helper = common::SchemaHelperProcess;
    const Helper::Due due = QThread::currentThread() == answers_.thread()
                                ? Helper::Due::max()
                                : std::chrono::steady_clock::now() + 2 * Helper::kAnswerTime + Helper::kKilledReapTime;
    // Without a usable schema a file cannot be judged; restoring it (and
    // rebooting) would then happen at every start.
    switch (common::checkAgainstSchema(schema, bytes, due)) {
    case common::SchemaVerdict::Valid: return Check::Valid;
    case common::SchemaVerdict::Invalid: return Check::Invalid;
    case common::SchemaVerdict::Unavailable: break;
    }
    // What failed is named (the schema missing, or the check's helper that
    // died, hung or could not start), not the schema blamed for it.
    qCritical("No check of %s against %s could be made (%s): not checked and left as it is", qPrintable(path),
              qPrintable(schema), common::schemaChecksWithoutVerdict().last.c_str());
    return Check::Unchecked;
}

XMLReadWriteController::Check XMLReadWriteController::checkFile(Type type, const QString& schemaName,
                                                                const QString& path, QByteArray* bytes,
                                                                FileTrouble* why) {
    auto content = readTrusted(type, path, why);
    if (!content) return Check::Unchecked;
    if (bytes) *bytes = *content;
    return checkBytes(schemaName, path, *content);
}

bool XMLReadWriteController::IsXmlSchemaValid(const QString& schemaPath, const QString& xmlPath) {
    auto bytes = common::readShared(xmlPath);
    return bytes && common::checkAgainstSchema(schemaPath, *bytes) == common::SchemaVerdict::Valid;
}

bool XMLReadWriteController::IsSchemaValid(Type type) {
    if (const ListFiles* files = listFiles(type))
        return checkFile(type, files->templateSchema, programPath(files->entryTemplate)) == Check::Valid;
    const QString* schema = schemaName(type);
    if (!schema) return false;
    const QString path = getXMLFileName(type);
    if (type == XMLFileType::KYB_STATE) {
        auto bytes = readTrusted(type, path);
        if (!bytes) return false;
        if (bytes->isEmpty()) {
            qInfo("Success - Document is Valid but file is empty: %s", qPrintable(path));
            return true;
        }
        return checkBytes(*schema, path, *bytes) == Check::Valid;
    }
    return checkFile(type, *schema, path) == Check::Valid;
}

bool XMLReadWriteController::IsApplicationXmlSchemaValid(Type) {
    return checkFile(XMLFileType::WDT_APPLICATION, WDTAppXMLSchemaFileName, programPath(WDTAppXMLFileName)) ==
           Check::Valid;
}

bool XMLReadWriteController::IsServerXmlSchemaValid(Type) {
    return checkFile(XMLFileType::SERVER_MONITOR, ServerMonitoringDataSchemaFile,
                     programPath(ServerMontoringDataFile)) == Check::Valid;
}

// --- restore

bool XMLReadWriteController::copyDefaultXmls(Type type) {
    if (const ListFiles* files = listFiles(type)) {
        const bool entryTemplate = putDefault(type, files->entryTemplate, files->templateSchema, listFileMode(type));
        const bool list = putDefault(type, files->list, files->listSchema, listFileMode(type));
        return entryTemplate && list;
    }
    return false;  // the service's files (the advanced settings too): it repairs them itself
}

// The default copy's bytes into the working file: in place (this program
// cannot make files in the root-owned program folder), or as a new file
// where the folder allows it. Only a default that passes its schema is put
// back, and the answer is whether the working file then passes too: a
// missing or broken default must never lead to a reboot at every start.
bool XMLReadWriteController::putDefault(Type type, const QString& name, const QString& schemaName, mode_t mode) {
    const QString source = configPath(name);
    const QString target = programPath(name);
    auto content = platform::readFile(source.toStdString());
    if (!content) {
        qCritical("Default copy %s missing: %s not restored", qPrintable(source), qPrintable(target));
        return false;
    }
    const QByteArray bytes = QByteArray::fromStdString(*content);
    if (checkBytes(schemaName, source, bytes) != Check::Valid) {
        qCritical("Default copy %s does not pass its schema: %s not restored", qPrintable(source), qPrintable(target));
        return false;
    }
    const int err = platform::exists(target.toStdString()) ? common::writeInPlace(target, bytes)
                                                            : common::writeNew(target, bytes, mode);
    if (err) {
        qCritical("Default copy not put in place at %s: %s", qPrintable(target), std::strerror(err));
        return false;
    }
    if (checkFile(type, schemaName, target) != Check::Valid) {
        qCritical("%s restored but still not valid", qPrintable(target));
        return false;
    }
    return true;
}

bool XMLReadWriteController::restoreAndReboot(Type type) {
    // What the file held is never lost to the default: it is kept first.
    if (listFiles(type)) {
        const QString path = getXMLFileName(type);
        const auto bytes = common::readShared(path);
        if ((!bytes && errno != ENOENT) || (bytes && !common::keepDamaged(path, *bytes))) {
            qCritical("Settings file type %d not restored: the damaged file could not be kept in %s: %s",
                      static_cast<int>(type), qPrintable(common::keptFolderOf(path)), std::strerror(errno));
            return false;
        }
    }
    if (copyDefaultXmls(type))
        restartSystem();
    else
        qCritical("Settings file type %d not restored: no restart", static_cast<int>(type));
    return false;
}

void XMLReadWriteController::restartSystem() {
    qInfo("START");
    if (!common::scheduleReboot()) qCritical("Restart could not be scheduled: shutdown -r +1 failed");
    qInfo("END");
}

}  // namespace data
