// The store's instance, its start and its accessors.
#include "XMLReadWriteController.h"

namespace data {

XMLReadWriteController::XMLReadWriteController() = default;
XMLReadWriteController::~XMLReadWriteController() = default;

XMLReadWriteController* XMLReadWriteController::Inst() {
    // The constructor is protected: a local subclass makes the one instance.
    // The window needs the capability flags and the advanced settings
    // before its first paint; each other file is read at its first use or
    // with the rest (readRemainingFiles) once the window is up.
    struct Instance : XMLReadWriteController {
        Instance() {
            readOnUse_ = true;
            need(XMLFileType::WDT_PLT_DEPENDENCY);
            need(XMLFileType::WDT_ADVANCED_SETTING);
        }
    };
    static Instance instance;
    return &instance;
}

void XMLReadWriteController::readSettingsFiles() {
    // Capability flags first, then the advanced settings; a read that
    // schedules a reboot does not stop the others.
    for (auto type : {XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::EDID_SETTING,
                      XMLFileType::WDT_APPLICATION, XMLFileType::KYB_STATE, XMLFileType::PAIRED_INFO,
                      XMLFileType::SERVER_MONITOR})
        if (!(readTypes_ & typeBit(type))) readXML(type);
}

void XMLReadWriteController::readRemainingFiles() { readSettingsFiles(); }

unsigned XMLReadWriteController::typeBit(XMLFileType::XML_FILE_TYPE type) {
    return type >= 0 && type < 32 ? 1u << type : 0u;
}

// The accessors' first use reads the file (the process's store only): the
// read state is the store's cache, so const accessors read too.
void XMLReadWriteController::need(XMLFileType::XML_FILE_TYPE type) const {
    if (readOnUse_ && !(readTypes_ & typeBit(type))) const_cast<XMLReadWriteController*>(this)->readXML(type);
}

int* XMLReadWriteController::getAdvanceSetting() {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    return advanced_;
}
void XMLReadWriteController::setAdvanceSetting(int enableWdt, int timeout) {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    advanced_[1] = enableWdt;
    advanced_[2] = timeout;
}
void XMLReadWriteController::setShowStartup(int alwaysShow) {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    advanced_[0] = alwaysShow;
}
int XMLReadWriteController::getPlayerFailOverValue() const {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    return playerFailOverValue_;
}
void XMLReadWriteController::setPlayerFailOverValue(int value) {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    playerFailOverValue_ = value;
}
void XMLReadWriteController::setAppPath(const QString& path) {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    applicationPath_ = path;
}
QString XMLReadWriteController::getAppPath() const {
    need(XMLFileType::WDT_ADVANCED_SETTING);
    return applicationPath_;
}

int XMLReadWriteController::getPltDependencySetting() {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return platformCapable_;
}
void XMLReadWriteController::setPltDependencySetting(int value) {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    platformCapable_ = value;
}
int XMLReadWriteController::getDrvDependencySetting() {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return driverPresent_;
}
void XMLReadWriteController::setDrvDependencySetting(int value) {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    driverPresent_ = value;
}
int XMLReadWriteController::getPlayerFailoverSettings() const {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return playerFailoverCapability_;
}
int XMLReadWriteController::getIsHardwareLEDSupport() const {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return hardwareLedSupport_;
}
int XMLReadWriteController::getIsServerMonitorSupport() const {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return serverMonitorCapability_;
}
int XMLReadWriteController::getAdvanceSettingSupport() const {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return advancedSettingCapability_;
}
int XMLReadWriteController::getAlwaysWDTEnable() const {
    need(XMLFileType::WDT_PLT_DEPENDENCY);
    return alwaysWdt_;
}

int XMLReadWriteController::getConfigToolState() const {
    need(XMLFileType::KYB_STATE);
    return configToolState_;
}
int XMLReadWriteController::getCurrentState() {
    need(XMLFileType::KYB_STATE);
    return currentState_;
}
int XMLReadWriteController::getDisplayMessage() {
    need(XMLFileType::KYB_STATE);
    return displayState_;
}

QList<PairedInfoStruct> XMLReadWriteController::getConfiguredPairedInfoSaved() {
    need(XMLFileType::PAIRED_INFO);
    return pairedList_;
}
QMap<QByteArray, QByteArray> XMLReadWriteController::getEdidMap() {
    need(XMLFileType::EDID_SETTING);
    return edidMap_;
}

QList<appMonitor::WDTApplicationData> XMLReadWriteController::getXMLAppData() const {
    need(XMLFileType::WDT_APPLICATION);
    if (unsureTypes_ & typeBit(XMLFileType::WDT_APPLICATION)) handedOutUnread_ |= typeBit(XMLFileType::WDT_APPLICATION);
    return appList_;
}
void XMLReadWriteController::setXmlAppData(const QList<appMonitor::WDTApplicationData>& list) {
    need(XMLFileType::WDT_APPLICATION);
    appList_ = list;
}
QList<ServerMonitorStruct> XMLReadWriteController::getXMLServerData() const {
    need(XMLFileType::SERVER_MONITOR);
    if (unsureTypes_ & typeBit(XMLFileType::SERVER_MONITOR)) handedOutUnread_ |= typeBit(XMLFileType::SERVER_MONITOR);
    return serverList_;
}
void XMLReadWriteController::setXmlServerData(const QList<ServerMonitorStruct>& list) {
    need(XMLFileType::SERVER_MONITOR);
    serverList_ = list;
}

}  // namespace data
