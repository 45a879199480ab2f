// The shell's settings on panelapp's settings store.
#include "ShellSettings.h"
#include "XMLReadWriteController.h"

namespace shell {

namespace {
// Passes each call straight on to the store's single instance. It keeps no copy and no pointer of
// its own, so values are as current as the store's, and changes made through getAdvanceSetting()
// go to the array the store hands out.
class StoreSettings : public ShellSettings {
public:
    int getPltDependencySetting() override { return store()->getPltDependencySetting(); }
    int getIsHardwareLEDSupport() override { return store()->getIsHardwareLEDSupport(); }
    int getIsServerMonitorSupport() override { return store()->getIsServerMonitorSupport(); }
    int getPlayerFailoverSettings() override { return store()->getPlayerFailoverSettings(); }
    int getAdvanceSettingSupport() override { return store()->getAdvanceSettingSupport(); }
    int getAlwaysWDTEnable() override { return store()->getAlwaysWDTEnable(); }
    int* getAdvanceSetting() override { return store()->getAdvanceSetting(); }
    void setShowStartup(int value) override { store()->setShowStartup(value); }
    int getConfigToolState() override { return store()->getConfigToolState(); }
    int getCurrentState() override { return store()->getCurrentState(); }
    // Counted from the same table that getConfiguredPairedInfoSaved() returns, so the number and
    // the list come from one source.
    int getConfiguredPairCount() override { return static_cast<int>(store()->getConfiguredPairedInfoSaved().size()); }
    QList<PairedInfoStruct> getConfiguredPairedInfoSaved() override { return store()->getConfiguredPairedInfoSaved(); }
    int getPlayerFailOverValue() override { return store()->getPlayerFailOverValue(); }
    void setPlayerFailOverValue(int value) override { store()->setPlayerFailOverValue(value); }
    int readPlayerFailOverValue() override { return store()->readPlayerFailOverValue(); }
    bool writeXML(int fileType) override {
        // The cast checks no range, so callers must pass a number that XML_FILE_TYPE defines.
        return store()->writeXML(static_cast<XMLFileType::XML_FILE_TYPE>(fileType));
    }

private:
    static data::XMLReadWriteController* store() { return data::XMLReadWriteController::Inst(); }
};
}  // namespace

// The object is made on the first call and lives until the program ends, so the reference may be
// kept.
ShellSettings& storeSettings() {
    static StoreSettings settings;
    return settings;
}

}  // namespace shell
