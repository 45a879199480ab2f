// The store's instance, its start and its accessors.
#include "XMLReadWriteController.h"

#include "common/schema_check.h"

namespace data {

using Type = XMLFileType::XML_FILE_TYPE;

namespace {
// Capability flags first, then the advanced settings.
constexpr XMLFileType::XML_FILE_TYPE kStartOrder[] = {
    XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::EDID_SETTING,
    XMLFileType::WDT_APPLICATION,    XMLFileType::KYB_STATE,            XMLFileType::PAIRED_INFO,
    XMLFileType::SERVER_MONITOR};
}  // namespace

XMLReadWriteController::XMLReadWriteController() {
    saveThread_.setMaxThreadCount(1);
}
XMLReadWriteController::~XMLReadWriteController() {
    saveThread_.waitForDone();
    // The program ends: a save still waiting for its turn is written now,
    // its answer no longer taken.
    for (auto line = saves_.begin(); line != saves_.end(); ++line)
        if (line->waiting) writeType(static_cast<Type>(line.key()), line->waiting->apps, line->waiting->servers);
}

bool XMLReadWriteController::savesPending() const {
    for (const SaveLine& line : saves_)
        if (line.running || line.waiting) return true;
    return false;
}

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
    // Each check waits for the helper's answer as long as it goes on
    // answering (kAnswerTime from its last answer): a slow but sound helper
    // starts the panel, one that stops gives the box. A read that
    // schedules a reboot, or a file left unread for its own sake (its owner,
    // its mode, a failed read), does not stop the others. A check without a
    // verdict does: the start's answer is the box, and a file put back
    // after it would ask a reboot of a start that ends.
    const int before = common::schemaChecksWithoutVerdict().count;
    for (auto type : kStartOrder) {
        if (common::schemaChecksWithoutVerdict().count > before)
            troubles_[type] = {getXMLFileName(type), QStringLiteral("could not be checked at the start"),
                               QStringLiteral("see the log for why the checks failed"), false};
        else
            readXML(type);
    }
}

QString XMLReadWriteController::FileTrouble::text() const {
    return read ? QStringLiteral("Not savable: %1 %2. Changes made here are not saved in this run. To mend it: %3, then "
                                 "start panelapp again.")
                      .arg(file, cause, fix)
                : QStringLiteral("Not read: %1 %2. What it holds is not shown, watched or saved in this run. To mend "
                                 "it: %3, then start panelapp again.")
                      .arg(file, cause, fix);
}

QString XMLReadWriteController::fileNote(XMLFileType::XML_FILE_TYPE type) const {
    const auto found = troubles_.constFind(type);
    return found == troubles_.cend() ? QString() : found->text();
}

QString XMLReadWriteController::whyNotSaved() const {
    return refusal_;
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
    // With no save of it under way the list held is what the file holds: a
    // refused save puts it back.
    const SaveLine line = saves_.value(XMLFileType::WDT_APPLICATION);
    if (!line.running && !line.waiting) appListFiled_ = appList_;
    appList_ = list;
}
QList<ServerMonitorStruct> XMLReadWriteController::getXMLServerData() const {
    return serverList_;
}
void XMLReadWriteController::setXmlServerData(const QList<ServerMonitorStruct>& list) {
    const SaveLine line = saves_.value(XMLFileType::SERVER_MONITOR);
    if (!line.running && !line.waiting) serverListFiled_ = serverList_;
    serverList_ = list;
}

}  // namespace data
