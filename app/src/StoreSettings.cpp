// The shell's settings on panelapp's settings store.
#include "ShellSettings.h"

namespace shell {

namespace {
// Until the store is part of the program: nothing readable, so the
// platform reads as not capable.
class NoStore : public ShellSettings {
public:
    int getPltDependencySetting() override { return 0; }
    int getIsHardwareLEDSupport() override { return 0; }
    int getIsServerMonitorSupport() override { return 0; }
    int getPlayerFailoverSettings() override { return 0; }
    int getAdvanceSettingSupport() override { return 0; }
    int getAlwaysWDTEnable() override { return 0; }
    int* getAdvanceSetting() override { return advanced_; }
    void setShowStartup(int value) override { advanced_[0] = value; }
    int getConfigToolState() override { return 0; }
    int getCurrentState() override { return 0; }
    int getConfiguredPairCount() override { return 0; }
    int getPlayerFailOverValue() override { return 0; }
    void setPlayerFailOverValue(int) override {}
    bool writeXML(int) override { return false; }

private:
    int advanced_[3] = {};
};
}  // namespace

ShellSettings& storeSettings() {
    static NoStore store;
    return store;
}

}  // namespace shell
