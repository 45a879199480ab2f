// Filling the record from a file's elements. Each reader is handed the
// element the dispatch chose; the type passed along is not looked at.
#include <QDomElement>
#include <algorithm>
#include <iterator>

#include "XMLReadWriteControllerbase.h"
#include "common/xml_values.h"

namespace dataB {
namespace {
using Type = XMLFileType::XML_FILE_TYPE;
using Lock = std::lock_guard<std::recursive_mutex>;
using common::attributeNumber;
}  // namespace

bool XMLReadWriteControllerbase::parseWDTAdvancedSetting(QDomElement root, Type) {
    if (root.tagName() != QLatin1String("AdvancedSetting")) return false;
    Lock lock(mutex_);
    takeInFile(root);
    std::copy(std::begin(advancedInFile_), std::end(advancedInFile_), std::begin(advanced_));
    applicationPath_ = applicationPathInFile_;
    // Changed and not yet in the file (a change waiting for its pass's
    // end): the record stays ahead of it. Anything else set before is
    // replaced by what was read.
    if (marked_.count(XMLFileType::WDT_ADVANCED_SETTING))
        applyToRecord(pending_);
    else
        pending_ = AdvancedChange{};
    return true;
}

void XMLReadWriteControllerbase::takeInFile(const QDomElement& root) {
    advancedInFile_[kShowAtStart] = attributeNumber(root, QStringLiteral("AlwaysShow"));
    advancedInFile_[kWatchdogEnabled] = attributeNumber(root, QStringLiteral("EnableWDT"));
    advancedInFile_[kWatchdogTimeout] = attributeNumber(root, QStringLiteral("TimeOutValue"));
    advancedInFile_[kFailoverOn] = attributeNumber(root, QStringLiteral("PlayerFailOverValue"));
    applicationPathInFile_ = root.attribute(QStringLiteral("ApplicationPath"));
}

// Failover and always-watchdog capability are the service's own findings
// at every start; they are not taken back from the file.
bool XMLReadWriteControllerbase::parseWDTPltDependencySetting(QDomElement root, Type) {
    if (root.tagName() != QLatin1String("PltDependencySetting")) return false;
    platformCapable_ = attributeNumber(root, QStringLiteral("PlatformCapable"));
    driverPresent_ = attributeNumber(root, QStringLiteral("DriverPresent"));
    hardwareLedSupport_ = attributeNumber(root, QStringLiteral("IsHardwareLEDSupports"));
    serverMonitorCapability_ = attributeNumber(root, QStringLiteral("ServerMonitorCapability"));
    advancedSettingCapability_ = attributeNumber(root, QStringLiteral("AdvancedSettingCapability"));
    return true;
}

bool XMLReadWriteControllerbase::parseKybConfigurationStateSetting(QDomElement root, Type) {
    if (root.tagName() != QLatin1String("KybConfigurationSetting")) return false;
    displayState_ = attributeNumber(root, QStringLiteral("CurrentKybDisplayState"));
    configurationState_ = attributeNumber(root, QStringLiteral("CurrentKybState"));
    wizardStatus_ = attributeNumber(root, QStringLiteral("ConfigStatus"));
    return true;
}

bool XMLReadWriteControllerbase::parsePlayerFailoverCapability(QDomElement root, Type) {
    Lock lock(mutex_);
    capableList_.clear();
    if (root.tagName() != QLatin1String("QeldPlayerFailoverCapability")) return false;
    // The list starts at the first child, which must be an element.
    const QDomNode first = root.firstChild();
    if (!first.isElement()) return false;
    for (QDomElement e = first.toElement(); !e.isNull(); e = e.nextSiblingElement()) capableList_.append(e.text());
    return !capableList_.isEmpty();
}

bool XMLReadWriteControllerbase::parseEDIDInfoSetting(QDomElement firstDetail, Type) {
    Lock lock(mutex_);
    edidRead_.clear();
    for (QDomElement e = firstDetail; !e.isNull() && e.tagName() == QLatin1String("Detail");
         e = e.nextSiblingElement()) {
        lastEdid_ = e.attribute(QStringLiteral("EDID")).toUtf8();
        lastManufactureName_ = e.attribute(QStringLiteral("manufacture_name")).toUtf8();
        qInfo("EDID MD5 Info %s, Manufacture Info:: %s", lastEdid_.constData(), lastManufactureName_.constData());
        edidRead_.append(st_edidDetail{lastEdid_, lastManufactureName_});
    }
    return !edidRead_.isEmpty();
}

bool XMLReadWriteControllerbase::parsepairedInfoSetting(QDomElement firstTag, Type) {
    Lock lock(mutex_);
    pairedList_ = common::pairedEntries(firstTag);
    return !pairedList_.isEmpty();
}

}  // namespace dataB
