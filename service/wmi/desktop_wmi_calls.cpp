/*
 * Allowlists by method id what the desktop may run; an id not named here is refused.
 */
#include "wmi/desktop_wmi_calls.h"

#include "common/wmi_method_ids.h"

namespace WmiC {

// Every id between the two range ends passes.
bool desktopMayCall(int methodId) {
    return (methodId >= GET_ADDRESS_ON_HDMI_PORT_ID && methodId <= CEC_MESSAGE_PASSING_THROUGH) ||
           methodId == GET_DISPLAY_EMULATION_FOR_SWCTRL || methodId == PLATFORM_CAPABILITY_REPORT;
}

bool desktopMayCallLed(int methodId) { return methodId == SET_UPDATE_LED_GROUP_ATTRIBUTE; }

}  // namespace WmiC
