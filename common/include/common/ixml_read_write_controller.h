// What the settings stores of the service and of the desktop program have
// in common. The order of the operations is part of the interface.
#pragma once

#include <QDomElement>
#include <QString>

#include "common/xml_file_type.h"

class iXMLReadWriteController {
public:
    virtual bool readXML(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual bool writeXML(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual int* getAdvanceSetting() = 0;
    virtual int getPltDependencySetting() = 0;
    virtual void setAdvanceSetting(int enable, int timeout) = 0;
    virtual void setPltDependencySetting(int value) = 0;
    virtual void setDrvDependencySetting(int value) = 0;
    virtual void setAppPath(const QString& path) = 0;
    virtual QString getAppPath() const = 0;
    virtual bool writeWDTAdvancedSettingXML(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual bool writeWDTDependencySettingXML(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual bool convertStringToBool(const QString& text) = 0;
    virtual bool parseWDTAdvancedSetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) = 0;
    virtual bool parseWDTPltDependencySetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) = 0;
    virtual const QString getXMLFileName(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual bool parseXMLFile(XMLFileType::XML_FILE_TYPE type) = 0;
    virtual ~iXMLReadWriteController() = default;
};
