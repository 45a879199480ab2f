/*
 * Keeps the list of saved pictures in memory and moves it to and from an XML file. readXML and
 * writeXML are the main ways in: both take the verdict on the file from schemaVerdict and act on
 * it. A valid file is parsed or replaced, an invalid one is first moved aside, and without a
 * verdict the file stays as it is. After an invalid read the list is rebuilt from the old rows and
 * the pictures found in the folder. The rows live in imageList_, so a caller sets the list before
 * writeXML and fetches it after readXML.
 */
#include "XMLReadWriteController.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDateTime>
#include <QDomDocument>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "common/program_directory.h"
#include "common/settings_file.h"
#include "platform/files.h"
#include "platform/host.h"

namespace data {
namespace {

const QString ImageSettingFileName = QStringLiteral("ImageSetting.xml");
const QString ImageSettingSchemaFileName = QStringLiteral("Image-Setting-schema-definition.xsd");
const QString ImageSettingList = QStringLiteral("ImageList");
const QString ImageSetting = QStringLiteral("ImageSetting");
const QString Name = QStringLiteral("Imgname");
const QString ImagePath = QStringLiteral("imgpath");
const QString ModifiedDate = QStringLiteral("imgModifiedDate");

// Empty means the default place, so setFolders with two empty strings goes back to the defaults.
// Both are shared by the static functions and therefore also steer the instance from Inst.
QString g_dataFolder;
QString g_schemaPath;

std::optional<QByteArray> fileBytes(const QString& path) { return common::readShared(path); }

}  // namespace

XMLReadWriteController* XMLReadWriteController::Inst() {
    static XMLReadWriteController instance;
    return &instance;
}

QString XMLReadWriteController::dataFolder() {
    if (!g_dataFolder.isEmpty()) return g_dataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString XMLReadWriteController::schemaPath() {
    if (!g_schemaPath.isEmpty()) return g_schemaPath;
    return common::programDirectory() + QStringLiteral("/config/") + ImageSettingSchemaFileName;
}

void XMLReadWriteController::setFolders(const QString& folder, const QString& schema) {
    g_dataFolder = folder;
    g_schemaPath = schema;
}

QString XMLReadWriteController::getXMLFileName(XMLFileType::XML_FILE_TYPE type) const {
    // The empty path marks a type that is not handled; fileExist and writeConfigurationXML stop on
    // it.
    if (type != XMLFileType::SAVED_TOPOLOGY) return QString();
    const QString path = dataFolder() + QLatin1Char('/') + ImageSettingFileName;
    qInfo("Path : %s", qPrintable(path));
    return path;
}

bool XMLReadWriteController::fileExist(XMLFileType::XML_FILE_TYPE type) const {
    const QString path = getXMLFileName(type);
    struct stat st {};
    return !path.isEmpty() && platform::host().stat(path.toStdString(), &st) == 0;
}

// Takes the document as bytes instead of reading the file, so a caller can parse exactly what was
// checked. Opening the schema is tried first, which lets the log tell a schema that can not be
// opened from one that can not be used.
common::SchemaVerdict XMLReadWriteController::schemaVerdict(XMLFileType::XML_FILE_TYPE type,
                                                            const QByteArray& document) const {
    if (type != XMLFileType::SAVED_TOPOLOGY) return common::SchemaVerdict::Unavailable;
    const QString schema = schemaPath();
    if (!common::schemaReadable(schema)) {
        qInfo("Error - Schema InValid Failed to open file : %s", qPrintable(schema));
        return common::SchemaVerdict::Unavailable;
    }
    const auto verdict = common::checkAgainstSchema(schema, document);
    if (verdict == common::SchemaVerdict::Invalid)
        qInfo("Error - Document is Invalid : %s", qPrintable(getXMLFileName(type)));
    else if (verdict == common::SchemaVerdict::Unavailable)
        qInfo("Error - Schema InValid : %s", qPrintable(schema));
    return verdict;
}

bool XMLReadWriteController::IsSchemaValid(XMLFileType::XML_FILE_TYPE type) const {
    auto bytes = fileBytes(getXMLFileName(type));
    // The order matters: without bytes the right side is not evaluated, and the empty optional is
    // not dereferenced.
    return bytes && schemaVerdict(type, *bytes) == common::SchemaVerdict::Valid;
}

bool XMLReadWriteController::readXML(XMLFileType::XML_FILE_TYPE type) {
    if (type != XMLFileType::SAVED_TOPOLOGY) return false;
    if (!fileExist(type)) return false;
    // Read once: the same bytes are checked, parsed and, when invalid, searched for rows. A file
    // replaced in between can not pair one content's verdict with another's rows.
    auto bytes = fileBytes(getXMLFileName(type));
    if (!bytes) return false;
    switch (schemaVerdict(type, *bytes)) {
    case common::SchemaVerdict::Valid:
        return parseXMLFile(*bytes);
    case common::SchemaVerdict::Invalid:
        qInfo("Read :: Schema invalid. xml file type - [%d]. File exists", static_cast<int>(type));
        // Must come before the rebuilding, because the write below puts a new file at the same
        // path. If the move fails, the file and the list in memory both stay as they were.
        if (!setAsideInvalidList(type)) return false;
        rebuildFromPictures(*bytes);
        if (!writeConfigurationXML(type)) qWarning("The rebuilt saved topology list was not written");
        // True even when the write failed, since imageList_ holds the rebuilt rows and the caller
        // can show them.
        return true;
    case common::SchemaVerdict::Unavailable:
        // Without a schema there is no verdict: the list stays as it is and
        // nothing is deleted.
        break;
    }
    return false;
}

bool XMLReadWriteController::writeXML(XMLFileType::XML_FILE_TYPE type) {
    writeProblem_.clear();
    if (type != XMLFileType::SAVED_TOPOLOGY) return false;
    // With no file there is nothing to check or keep, so a first save goes straight to the
    // writing.
    if (fileExist(type)) {
        auto bytes = fileBytes(getXMLFileName(type));
        const auto verdict = bytes ? schemaVerdict(type, *bytes) : common::SchemaVerdict::Unavailable;
        if (verdict == common::SchemaVerdict::Invalid) {
            // The list in hand replaces it; the invalid file is kept aside.
            qInfo("Write :: Schema invalid. xml file type - [%d]. File exists", static_cast<int>(type));
            if (!setAsideInvalidList(type)) {
                writeProblem_ = QStringLiteral("the invalid saved list could not be moved aside");
                return false;
            }
        }
        // The file may still hold good rows that could not be checked, so it is not overwritten.
        // Bytes that could not be read count as this case too.
        if (verdict == common::SchemaVerdict::Unavailable) {
            writeProblem_ = QStringLiteral("the saved list or its schema could not be read");
            return false;
        }
    }
    return writeConfigurationXML(type);
}

// A missing attribute gives an empty string, not an error; the schema check in readXML comes
// before this.
ImageData XMLReadWriteController::parseImageData(const QDomElement& element) {
    ImageData d;
    d.name = element.attribute(Name).toStdString();
    d.path = element.attribute(ImagePath).toStdString();
    d.modifiedDate = element.attribute(ModifiedDate).toStdString();
    return d;
}

bool XMLReadWriteController::parseXMLFile(const QByteArray& bytes) {
    QDomDocument doc;
    if (!doc.setContent(bytes)) return false;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != ImageSettingList) return false;
    // Cleared only after the document parsed and its root has the right name, so a refused
    // document leaves the earlier list in place.
    imageList_.clear();
    // Comments and instructions may stand before the first row.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == ImageSetting) imageList_.append(parseImageData(e));
    return true;
}

// The counterpart of parseXMLFile: both use the same element and attribute names, and row order is
// kept. An empty list still gives a root element, so the file remains a document that can be
// parsed.
QByteArray XMLReadWriteController::document() const {
    QDomDocument doc;
    QDomElement root = doc.createElement(ImageSettingList);
    doc.appendChild(root);
    for (const auto& d : imageList_) {
        QDomElement e = doc.createElement(ImageSetting);
        e.setAttribute(Name, QString::fromStdString(d.name));
        e.setAttribute(ImagePath, QString::fromStdString(d.path));
        e.setAttribute(ModifiedDate, QString::fromStdString(d.modifiedDate));
        root.appendChild(e);
    }
    return doc.toByteArray(1);
}

bool XMLReadWriteController::writeConfigurationXML(XMLFileType::XML_FILE_TYPE type) {
    const QString path = getXMLFileName(type);
    if (path.isEmpty()) return false;
    // A whole new file renamed over the old one, for the user alone: a crash
    // or a stranger's write never leaves a half list (whose reset would
    // delete every picture).
    if (int err = common::replaceWhole(path, document(), 0600); err != 0) {
        // replaceWhole returns 0 or an error number; its text is kept here for writeProblem.
        writeProblem_ = QString::fromLocal8Bit(std::strerror(err));
        qCritical("Error While Writing the File");
        qWarning("The saved topology list %s was not written: %s", qPrintable(path), qPrintable(writeProblem_));
        return false;
    }
    return true;
}

bool XMLReadWriteController::setAsideInvalidList(XMLFileType::XML_FILE_TYPE type) {
    const QString path = getXMLFileName(type);
    const QString stamped = path + QStringLiteral(".invalid-") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    auto& host = platform::host();
    // The name is taken first (created, never opened over an existing one),
    // then the list renamed onto it: a second invalid list in the same
    // second gets "-2", and no copy set aside earlier is replaced.
    QString aside;
    // Tries the stamped name, then "-2" up to "-100". EEXIST means the name is taken and the next
    // is tried; another error would most likely meet the next name too, so the loop ends with
    // aside empty.
    for (int n = 1; n <= 100 && aside.isEmpty(); ++n) {
        const QString candidate = n == 1 ? stamped : stamped + QLatin1Char('-') + QString::number(n);
        const int fd = host.open(candidate.toStdString(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            host.close(fd);
            aside = candidate;
        } else if (errno != EEXIST) {
            break;
        }
    }
    // rename replaces the empty file just created in one step. If it fails, that empty file is
    // removed again, so it can not be mistaken for a list set aside.
    if (aside.isEmpty() || host.rename(path.toStdString(), aside.toStdString()) != 0) {
        if (!aside.isEmpty()) host.unlink(aside.toStdString());
        qWarning("The invalid saved topology list could not be moved aside to %s", qPrintable(stamped));
        return false;
    }
    qInfo("The invalid saved topology list was moved aside to %s", qPrintable(aside));
    return true;
}

// Works in two passes over one folder: first the rows of the old list, then the pictures no row
// claimed. `taken` links the passes, so a file gets one row at most.
void XMLReadWriteController::rebuildFromPictures(const QByteArray& invalidList) {
    static const QRegularExpression stampedName(
        QStringLiteral("^QELD_TOPOLOGY_(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})\\.png$"));
    static const QRegularExpression stampText(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}$"));
    imageList_.clear();
    auto& host = platform::host();
    const QString folder = dataFolder();
    // Only a plain picture directly in the data folder: a row never leads
    // View or Delete out of it, whatever the invalid list said.
    const auto pictureIn = [&](const QString& name, struct stat* st) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
            name == QLatin1String(".."))
            return false;
        // lstat does not follow a symbolic link, so a link is no regular file here, even when it
        // points to a picture.
        return host.lstat((folder + QLatin1Char('/') + name).toStdString(), st) == 0 && S_ISREG(st->st_mode);
    };
    // The same layout as the stamps in picture names, in local time, so the two kinds can be
    // compared as text.
    const auto stampOf = [](const struct stat& st) {
        return QDateTime::fromSecsSinceEpoch(st.st_mtime).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    };
    QStringList taken;
    // The rows of the invalid list whose picture is there, in its order:
    // names the operator gave in the tab stay offered.
    QDomDocument doc;
    // If the bytes do not parse, this pass adds nothing and the pictures come from the folder
    // pass, named after their files.
    if (doc.setContent(invalidList)) {
        for (QDomElement e = doc.documentElement().firstChildElement(ImageSetting); !e.isNull();
             e = e.nextSiblingElement(ImageSetting)) {
            // The path must be exactly the folder, "/" and its last part. With the folder "/d",
            // "/d/a.png" passes, while "/d/x/../a.png" also ends in "a.png" but differs from
            // "/d/a.png" and is skipped. Of two rows for one file the first wins.
            const QString file = QFileInfo(e.attribute(ImagePath)).fileName();
            struct stat st {};
            if (taken.contains(file) || e.attribute(ImagePath) != folder + QLatin1Char('/') + file ||
                !pictureIn(file, &st))
                continue;
            const QString name = e.attribute(Name).isEmpty() ? file : e.attribute(Name);
            // A date is kept only when it has the stamp's shape; otherwise the file's modification
            // time stands in, so the sorting and display get one format.
            const QString date = stampText.match(e.attribute(ModifiedDate)).hasMatch() ? e.attribute(ModifiedDate)
                                                                                         : stampOf(st);
            imageList_.append(ImageData{name.toStdString(), (folder + QLatin1Char('/') + file).toStdString(),
                                        date.toStdString()});
            taken << file;
        }
    }
    // Then every other picture of the folder, oldest first: the stamp from
    // a saved picture's name, else from the file.
    QList<ImageData> others;
    // A folder that can not be listed counts as empty here, and the rows found above remain.
    auto names = host.listDir(folder.toStdString());
    for (const auto& n : names ? *names : std::vector<std::string>{}) {
        const QString name = QString::fromStdString(n);
        struct stat st {};
        // ".PNG" counts as well. Files claimed by a row are passed over, or they would appear
        // twice.
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || taken.contains(name) ||
            !pictureIn(name, &st))
            continue;
        const auto match = stampedName.match(name);
        // captured(1) is the part between "QELD_TOPOLOGY_" and ".png". It is preferred because a
        // copied file can get a new modification time while its name still tells when it was
        // saved.
        const QString date = match.hasMatch() ? match.captured(1) : stampOf(st);
        others.append(ImageData{n, (folder + QLatin1Char('/') + name).toStdString(), date.toStdString()});
    }
    // The stamp runs from year to second with leading zeros, so plain text order is time order.
    // Equal stamps keep the order of the listing.
    std::stable_sort(others.begin(), others.end(),
                     [](const ImageData& a, const ImageData& b) { return a.modifiedDate < b.modifiedDate; });
    // Appended after the old rows, which are not sorted in, so the order the operator knew comes
    // first.
    imageList_ += others;
    qInfo("The saved topology list rebuilt from %d picture(s)", int(imageList_.size()));
}

int XMLReadWriteController::removeAbandonedTemporaries() {
    // The saves' own files only (a topology picture under the name a save
    // gives it, or the list): the platform's sweep of a replace takes each
    // one's "<file>.tmp.<pid>.<n>" of this user not held by a live writer.
    // A picture's name is used once, so no later save of it would.
    static const QRegularExpression own(
        QStringLiteral("^(QELD_TOPOLOGY_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.png|ImageSetting\\.xml)"
                       "\\.tmp\\.\\d+\\.\\d+$"));
    const QString folder = dataFolder();
    auto names = platform::host().listDir(folder.toStdString());
    // A folder that can not be listed gives 0, the same as one with nothing to remove.
    if (!names) return 0;
    // Collects the files the temporaries belong to, once each. "ImageSetting.xml.tmp.812.1" and
    // "ImageSetting.xml.tmp.812.2" both give "ImageSetting.xml", so the sweep below runs once for
    // the two.
    QSet<QString> files;
    for (const auto& n : *names)
        if (const auto m = own.match(QString::fromStdString(n)); m.hasMatch()) files.insert(m.captured(1));
    int removed = 0;
    for (const QString& file : std::as_const(files))
        removed += platform::removeAbandonedTemporaries((folder + QLatin1Char('/') + file).toStdString());
    if (removed) qInfo("Removed %d temporary file(s) of saves that never finished", removed);
    return removed;
}

}  // namespace data
