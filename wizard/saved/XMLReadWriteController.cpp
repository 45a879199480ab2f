#include "XMLReadWriteController.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDomDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include "common/program_directory.h"
#include "common/settings_file.h"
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
    return bytes && schemaVerdict(type, *bytes) == common::SchemaVerdict::Valid;
}

bool XMLReadWriteController::readXML(XMLFileType::XML_FILE_TYPE type) {
    if (type != XMLFileType::SAVED_TOPOLOGY) return false;
    if (!fileExist(type)) return false;
    auto bytes = fileBytes(getXMLFileName(type));
    if (!bytes) return false;
    switch (schemaVerdict(type, *bytes)) {
    case common::SchemaVerdict::Valid:
        return parseXMLFile(*bytes);
    case common::SchemaVerdict::Invalid:
        qInfo("Read :: Schema invalid. xml file type - [%d]. File exists", static_cast<int>(type));
        if (!setAsideInvalidList(type)) return false;
        rebuildFromPictures();
        if (!writeConfigurationXML(type)) qWarning("The rebuilt saved topology list was not written");
        return true;
    case common::SchemaVerdict::Unavailable:
        // Without a schema there is no verdict: the list stays as it is and
        // nothing is deleted.
        break;
    }
    return false;
}

bool XMLReadWriteController::writeXML(XMLFileType::XML_FILE_TYPE type) {
    if (type != XMLFileType::SAVED_TOPOLOGY) return false;
    if (fileExist(type)) {
        auto bytes = fileBytes(getXMLFileName(type));
        const auto verdict = bytes ? schemaVerdict(type, *bytes) : common::SchemaVerdict::Unavailable;
        if (verdict == common::SchemaVerdict::Invalid) {
            // The list in hand replaces it; the invalid file is kept aside.
            qInfo("Write :: Schema invalid. xml file type - [%d]. File exists", static_cast<int>(type));
            if (!setAsideInvalidList(type)) return false;
        }
        if (verdict == common::SchemaVerdict::Unavailable) return false;
    }
    return writeConfigurationXML(type);
}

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
    imageList_.clear();
    // Comments and instructions may stand before the first row.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == ImageSetting) imageList_.append(parseImageData(e));
    return true;
}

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
        qCritical("Error While Reading the File");
        return false;
    }
    return true;
}

bool XMLReadWriteController::setAsideInvalidList(XMLFileType::XML_FILE_TYPE type) {
    const QString path = getXMLFileName(type);
    const QString aside = path + QStringLiteral(".invalid-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    if (platform::host().rename(path.toStdString(), aside.toStdString()) != 0) {
        qWarning("The invalid saved topology list could not be moved aside to %s", qPrintable(aside));
        return false;
    }
    qInfo("The invalid saved topology list was moved aside to %s", qPrintable(aside));
    return true;
}

void XMLReadWriteController::rebuildFromPictures() {
    static const QRegularExpression pictureName(
        QStringLiteral("^QELD_TOPOLOGY_(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})\\.png$"));
    imageList_.clear();
    auto& host = platform::host();
    const QString folder = dataFolder();
    auto names = host.listDir(folder.toStdString());
    if (!names) return;
    for (const auto& n : *names) {
        const QString name = QString::fromStdString(n);
        const auto match = pictureName.match(name);
        if (!match.hasMatch()) continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (host.lstat(path.toStdString(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        imageList_.append(ImageData{n, path.toStdString(), match.captured(1).toStdString()});
    }
    std::sort(imageList_.begin(), imageList_.end(),
              [](const ImageData& a, const ImageData& b) { return a.modifiedDate < b.modifiedDate; });
    qInfo("The saved topology list rebuilt from %d picture(s)", int(imageList_.size()));
}

}  // namespace data
