// The dependencies the service's own controller runs on.
#include "TeskApiController.h"
#include "XMLReadWriteControllerbase.h"
#include "wmi/kyb_wmi_methods.h"
#include "wmi/wmi_controller_deps.h"

namespace WmiC {
namespace {

// The fallback board-model question goes to the service's EAPI check; the
// library is initialised when it is first asked.
class EapiModelCheck : public ModelCheck {
public:
    unsigned int IsModelSupported(bool* supported) override {
        return teskapi::TeskApiController::getInst()->IsModelSupported(supported);
    }
};

}  // namespace

WmiControllerDeps defaultWmiControllerDeps() {
    WmiControllerDeps deps;
    deps.methods = KybWmiMethods::Instance();
    deps.settings = dataB::XMLReadWriteControllerbase::Inst();
    deps.modelCheck = std::make_shared<EapiModelCheck>();
    deps.clock = std::make_shared<WmiClock>();
    return deps;
}

}  // namespace WmiC
