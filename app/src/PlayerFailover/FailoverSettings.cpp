/*
 * Connects the page's settings interface to the program's XML store. Each call is passed straight
 * to the controller's single instance and nothing is cached here, so a read gives what the
 * controller holds at that moment.
 */
#include "FailoverSettings.h"

#include "XMLReadWriteController.h"

namespace playerfailover {
namespace {

class StoreSettings : public FailoverSettings {
public:
    int playerFailOverValue() override { return data::XMLReadWriteController::Inst()->getPlayerFailOverValue(); }
    void setPlayerFailOverValue(int value) override {
        data::XMLReadWriteController::Inst()->setPlayerFailOverValue(value);
    }
    int configToolState() override { return data::XMLReadWriteController::Inst()->getConfigToolState(); }
    int currentState() override { return data::XMLReadWriteController::Inst()->getCurrentState(); }
    QList<PairedInfoStruct> savedPairedList() override {
        return data::XMLReadWriteController::Inst()->getConfiguredPairedInfoSaved();
    }
};

}  // namespace

FailoverSettings* FailoverSettings::store() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static StoreSettings settings;
    return &settings;
}

}  // namespace playerfailover
