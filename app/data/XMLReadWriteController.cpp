// The store's instance, its start and its accessors.
#include "XMLReadWriteController.h"

#include "common/schema_check.h"

namespace data {

namespace {
// Capability flags first, then the advanced settings.
constexpr XMLFileType::XML_FILE_TYPE kStartOrder[] = {
    XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::EDID_SETTING,
    XMLFileType::WDT_APPLICATION,    XMLFileType::KYB_STATE,            XMLFileType::PAIRED_INFO,
    XMLFileType::SERVER_MONITOR};
}  // namespace

XMLReadWriteController::XMLReadWriteController() = default;
XMLReadWriteController::~XMLReadWriteController() = default;

XMLReadWriteController* XMLReadWriteController::Inst() {
    // The constructor is protected: a local subclass makes the one instance.
    // Every file is read here, before the window is made: the start decides
    // on each (or knows it cannot) before its first paint.
    struct Instance : XMLReadWriteController {
        Instance() { readSettingsFiles(); }
    };
    static Instance instance;
    return &instance;
}

void XMLReadWriteController::readSettingsFiles() {
    // A read that schedules a reboot does not stop the others. A file left
    // unread does (a check without a verdict, its owner or mode, a failed
    // read): the start's answer (the box) is known, each further check
    // would wait for a helper that may have failed once already, and a
    // file put back after it would ask a reboot of a start that ends. The
    // files not read are not written either.
    const int before = common::schemaChecksWithoutVerdict().count;
    const unsigned unsureBefore = unsureTypes_;
    for (auto type : kStartOrder) {
        if (common::schemaChecksWithoutVerdict().count > before || (unsureTypes_ & ~unsureBefore))
            unsureTypes_ |= typeBit(type);
        else
            readXML(type);
    }
}

QString XMLReadWriteController::unreadFile() {
    for (auto type : kStartOrder)
        if (unsureTypes_ & typeBit(type)) return getXMLFileName(type);
    return {};
}

unsigned XMLReadWriteController::typeBit(XMLFileType::XML_FILE_TYPE type) {
    return type >= 0 && type < 32 ? 1u << type : 0u;
}

int* XMLReadWriteController::getAdvanceSetting() {
    return advanced_;
}
void XMLReadWriteController::setAdvanceSetting(int enableWdt, int timeout) {
    advanced_[1] = enableWdt;
    advanced_[2] = timeout;
}
void XMLReadWriteController::setShowStartup(int alwaysShow) {
    advanced_[0] = alwaysShow;
}
int XMLReadWriteController::getPlayerFailOverValue() const {
    return playerFailOverValue_;
}
void XMLReadWriteController::setPlayerFailOverValue(int value) {
    playerFailOverValue_ = value;
}
void XMLReadWriteController::setAppPath(const QString& path) {
    applicationPath_ = path;
}
QString XMLReadWriteController::getAppPath() const {
    return applicationPath_;
}

int XMLReadWriteController::getPltDependencySetting() {
    return platformCapable_;
}
void XMLReadWriteController::setPltDependencySetting(int value) {
    platformCapable_ = value;
}
int XMLReadWriteController::getDrvDependencySetting() {
    return driverPresent_;
}
void XMLReadWriteController::setDrvDependencySetting(int value) {
    driverPresent_ = value;
}
int XMLReadWriteController::getPlayerFailoverSettings() const {
    return playerFailoverCapability_;
}
int XMLReadWriteController::getIsHardwareLEDSupport() const {
    return hardwareLedSupport_;
}
int XMLReadWriteController::getIsServerMonitorSupport() const {
    return serverMonitorCapability_;
}
int XMLReadWriteController::getAdvanceSettingSupport() const {
    return advancedSettingCapability_;
}
int XMLReadWriteController::getAlwaysWDTEnable() const {
    return alwaysWdt_;
}

int XMLReadWriteController::getConfigToolState() const {
    return configToolState_;
}
int XMLReadWriteController::getCurrentState() {
    return currentState_;
}
int XMLReadWriteController::getDisplayMessage() {
    return displayState_;
}

QList<PairedInfoStruct> XMLReadWriteController::getConfiguredPairedInfoSaved() {
    return pairedList_;
}
QMap<QByteArray, QByteArray> XMLReadWriteController::getEdidMap() {
    return edidMap_;
}

QList<appMonitor::WDTApplicationData> XMLReadWriteController::getXMLAppData() const {
    return appList_;
}
void XMLReadWriteController::setXmlAppData(const QList<appMonitor::WDTApplicationData>& list) {
    appList_ = list;
}
QList<ServerMonitorStruct> XMLReadWriteController::getXMLServerData() const {
    return serverList_;
}
void XMLReadWriteController::setXmlServerData(const QList<ServerMonitorStruct>& list) {
    serverList_ = list;
}

}  // namespace data
