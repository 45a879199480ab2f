// The store's instance and its record accessors.
#include "XMLReadWriteControllerbase.h"

#include "settings_write_pass.h"

namespace dataB {

XMLReadWriteControllerbase::XMLReadWriteControllerbase() = default;
XMLReadWriteControllerbase::~XMLReadWriteControllerbase() {
    // Gone before its pass ends: what it marked is written now.
    SettingsWritePass::forget(this);
    // The members still exist here, but virtual calls made from a destructor stop at this class: a
    // subclass's putDocument is not used for this last write.
    if (!marked_.empty()) writeRequested();
}

XMLReadWriteControllerbase* XMLReadWriteControllerbase::Inst() {
    // The constructor is protected: a local subclass makes the one instance.
    struct Instance : XMLReadWriteControllerbase {};
    // C++ makes a local static once even when threads race to this line, and destroys it at
    // process exit, which runs the destructor above.
    static Instance instance;
    return &instance;
}

// Tests whether a field is set, not its value, so a later 0 still wins. With enabled 1 and timeout
// 30 here, a later change holding only timeout 60 gives enabled 1 and timeout 60.
void AdvancedChange::add(const AdvancedChange& later) {
    if (later.showAtStart) showAtStart = later.showAtStart;
    if (later.watchdogEnabled) watchdogEnabled = later.watchdogEnabled;
    if (later.watchdogTimeout) watchdogTimeout = later.watchdogTimeout;
    if (later.failoverOn) failoverOn = later.failoverOn;
    if (later.applicationPath) applicationPath = later.applicationPath;
}

// Hands out the live array, not a copy, so the caller sees later changes through the same pointer;
// no lock covers those reads.
int* XMLReadWriteControllerbase::getAdvanceSetting() { return advanced_; }
// Record and pending change are set under one lock, so a write holding the mutex finds both or
// neither. Both fields count as changed even when a value equals the old one.
void XMLReadWriteControllerbase::setAdvanceSetting(int enable, int timeout) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    advanced_[kWatchdogEnabled] = enable;
    advanced_[kWatchdogTimeout] = timeout;
    pending_.watchdogEnabled = enable;
    pending_.watchdogTimeout = timeout;
}
void XMLReadWriteControllerbase::setShowStartup(int value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    advanced_[kShowAtStart] = value;
    pending_.showAtStart = value;
}
void XMLReadWriteControllerbase::setPlayerFailOverValue(int value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    advanced_[kFailoverOn] = value;
    pending_.failoverOn = value;
}
int XMLReadWriteControllerbase::getPlayerFailOverValue() const { return advanced_[kFailoverOn]; }

// The path goes into the record for readers and into the pending change for the file; setting only
// the first would leave the file with its old path.
void XMLReadWriteControllerbase::setAppPath(const QString& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    applicationPath_ = path;
    pending_.applicationPath = path;
}
// The copy is made under the lock, since a QString must not be read while another thread assigns
// it.
QString XMLReadWriteControllerbase::getAppPath() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return applicationPath_;
}

// The integer accessors from here to getConfigToolStatus take no lock and leave pending_ alone:
// setting one changes memory and asks for no write.
int XMLReadWriteControllerbase::getPltDependencySetting() { return platformCapable_; }
void XMLReadWriteControllerbase::setPltDependencySetting(int value) { platformCapable_ = value; }
int XMLReadWriteControllerbase::getDrvDependencySetting() { return driverPresent_; }
void XMLReadWriteControllerbase::setDrvDependencySetting(int value) { driverPresent_ = value; }
void XMLReadWriteControllerbase::setPlayerFailoverSetting(int value) { failoverCapability_ = value; }
int XMLReadWriteControllerbase::getPlayerFailoverSetting() { return failoverCapability_; }
void XMLReadWriteControllerbase::setHardwareLEDSupportSetting(int value) { hardwareLedSupport_ = value; }
int XMLReadWriteControllerbase::getHardwareLEDSupportSetting() { return hardwareLedSupport_; }
void XMLReadWriteControllerbase::setServerMonitorCapable(int value) { serverMonitorCapability_ = value; }
int XMLReadWriteControllerbase::getServerMonitorCapable() { return serverMonitorCapability_; }
void XMLReadWriteControllerbase::setAdvancedSettingCapable(int value) { advancedSettingCapability_ = value; }
int XMLReadWriteControllerbase::getAdvancedSettingCapable() { return advancedSettingCapability_; }
void XMLReadWriteControllerbase::setAlwaysWdtCapable(int value) { alwaysWdtCapability_ = value; }
int XMLReadWriteControllerbase::getAlwaysWdtCapable() { return alwaysWdtCapability_; }
void XMLReadWriteControllerbase::setKybCurrentConfigurationState(int value) { configurationState_ = value; }
int XMLReadWriteControllerbase::getKybCurrentConfigurationState() { return configurationState_; }
void XMLReadWriteControllerbase::setKybDisplayState(int value) { displayState_ = value; }
int XMLReadWriteControllerbase::getKybCurrentDisplayState() { return displayState_; }
void XMLReadWriteControllerbase::setConfigToolStatus(int value) { wizardStatus_ = value; }
int XMLReadWriteControllerbase::getConfigToolStatus() const { return wizardStatus_; }

// The mutex is recursive, so a method of the store that already holds it can call a list accessor
// without blocking itself.
QStringList XMLReadWriteControllerbase::getPlayerFailoverCapableList() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return capableList_;
}
QList<st_edidDetail> XMLReadWriteControllerbase::getEdidMap() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return edidRead_;
}
// Fills the list meant for writing, while getEdidMap returns the one read: calling the two in a
// row does not give back what was set.
void XMLReadWriteControllerbase::setEDIDInfo(const QList<st_edidDetail>& list) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    edidToWrite_ = list;
}
// Returns a copy; changing it leaves the record as it is until the list is handed to
// setConfiguredKYBKeysInfoList.
QList<PairedInfoStruct> XMLReadWriteControllerbase::getConfiguredPairedInfoSaved() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return pairedList_;
}
// Replaces the whole list rather than merging, so a caller passes the entries to keep as well; an
// empty list clears the record's pairs.
void XMLReadWriteControllerbase::setConfiguredKYBKeysInfoList(const QList<PairedInfoStruct>& list) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    pairedList_ = list;
}

// Only the exact lower-case word counts: "True", "1", " true" and an empty text all give false,
// with no sign that the text was not a boolean.
bool XMLReadWriteControllerbase::convertStringToBool(const QString& text) { return text == QLatin1String("true"); }

}  // namespace dataB
