// The dependencies the service's own controller runs on.
#include "XMLReadWriteControllerbase.h"
#include "wmi/kyb_wmi_methods.h"
#include "wmi/wmi_controller_deps.h"

namespace WmiC {
namespace {

// Until the board-model library is part of the service, its question is
// answered as the library answers when it could not start.
class NoModelLibrary : public ModelCheck {
public:
    unsigned int IsModelSupported(bool*) override { return 0xFFFFF0FFu; }
};

}  // namespace

WmiControllerDeps defaultWmiControllerDeps() {
    WmiControllerDeps deps;
    deps.methods = KybWmiMethods::Instance();
    deps.settings = dataB::XMLReadWriteControllerbase::Inst();
    deps.modelCheck = std::make_shared<NoModelLibrary>();
    deps.clock = std::make_shared<WmiClock>();
    return deps;
}

}  // namespace WmiC
