/*
 * Passes the failover page's reads and writes on to shell::settings(), which is asked again on
 * each call, so the single static adapter holds no copy of a value and follows whichever store is
 * current.
 */
#include "FailoverSettingsOnShell.h"

#include "ShellSettings.h"

namespace shell {
namespace {

class OnShell : public playerfailover::FailoverSettings {
public:
    int playerFailOverValue() override { return settings().getPlayerFailOverValue(); }
    void setPlayerFailOverValue(int value) override { settings().setPlayerFailOverValue(value); }
    int configToolState() override { return settings().getConfigToolState(); }
    int currentState() override { return settings().getCurrentState(); }
    QList<PairedInfoStruct> savedPairedList() override { return settings().getConfiguredPairedInfoSaved(); }
};

}  // namespace

playerfailover::FailoverSettings& failoverSettings() {
    static OnShell adapter;
    return adapter;
}

}  // namespace shell
