// The list of saved topology pictures, "ImageSetting.xml" in the user's
// data folder, checked against its schema before every read and write.
#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>

#include "ImageData.h"
#include "common/schema_check.h"
#include "common/xml_file_type.h"

namespace data {

class XMLReadWriteController {
public:
    static XMLReadWriteController* Inst();

    void setImagedatalist(const QList<ImageData>& list) { imageList_ = list; }
    QList<ImageData> getImagedatalist() const { return imageList_; }

    // Only SAVED_TOPOLOGY is handled; every other type does nothing.
    bool readXML(XMLFileType::XML_FILE_TYPE type);
    bool writeXML(XMLFileType::XML_FILE_TYPE type);
    // Why the last writeXML failed ("No space left on device"); empty when
    // it did not.
    const QString& writeProblem() const { return writeProblem_; }

    QString getXMLFileName(XMLFileType::XML_FILE_TYPE type) const;
    bool fileExist(XMLFileType::XML_FILE_TYPE type) const;
    // The file's bytes against the schema; no file bytes, no verdict.
    common::SchemaVerdict schemaVerdict(XMLFileType::XML_FILE_TYPE type, const QByteArray& document) const;
    bool IsSchemaValid(XMLFileType::XML_FILE_TYPE type) const;
    bool parseXMLFile(const QByteArray& document);
    static ImageData parseImageData(const QDomElement& element);
    QByteArray document() const;
    bool writeConfigurationXML(XMLFileType::XML_FILE_TYPE type);
    // An invalid list (another version's, a damaged one) is moved aside as
    // "ImageSetting.xml.invalid-<time>" ("-2", "-3" for more in the same
    // second), never deleted, and no picture goes.
    bool setAsideInvalidList(XMLFileType::XML_FILE_TYPE type);
    // The list anew after an invalid one: the rows of `invalidList` (as far
    // as it parses) whose picture lies in the data folder, in their order,
    // then every other PNG of the folder, oldest first (the time from a
    // "QELD_TOPOLOGY_<date>_<time>.png" name, else the file's); other files
    // are left as they are.
    void rebuildFromPictures(const QByteArray& invalidList = {});
    // The temporary files of picture and list saves that a kill or power
    // cut left in the data folder; a live writer's are kept. The number
    // removed. Run at the window's start.
    int removeAbandonedTemporaries();

    // The user's data folder (from the application name) and the schema
    // beside the program; tests put both elsewhere.
    static QString dataFolder();
    static QString schemaPath();
    static void setFolders(const QString& dataFolder, const QString& schemaPath);

private:
    QList<ImageData> imageList_;
    QString writeProblem_;
};

}  // namespace data
