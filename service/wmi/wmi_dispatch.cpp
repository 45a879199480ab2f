// Running one method on the method object.
#include <QtGlobal>

#include "common/wmi_method_ids.h"
#include "wmi/wmi_controller.h"

namespace WmiC {

// Returns the driver's exit code, or one of the controller's own codes when the driver was not
// reached. The method's data comes back separately through output, whose first byte
// handleServiceResult reads as the status.
unsigned char WmiController::onWmiMethodCall(int id, g_wmi_args_t* args, wmi_output_t* output) {
    // Tested before the method object and the id, so during an emulation change even an unknown id
    // gets 0xE5 and not 22.
    if (emulationChangeInProgress_) {
        qInfo("SW Call 506 is in progress - 2");
        return kRefusedWhileEmulationChanges;
    }
    if (!methods_) return kNoMethodObject;

    iKybWmiInterface& m = *methods_;
    unsigned char code = 0;
    switch (id) {
        case GET_QUERY_LED_GROUP_ATTRIBUTE: code = m.QueryLedGroupAttribute(args, output); break;
        case SET_UPDATE_LED_GROUP_ATTRIBUTE: code = m.UpdateLedGroupAttribute(args, output); break;
        case GET_ADDRESS_ON_HDMI_PORT_ID: code = m.GetAddressOnHdmiViaCec(args, output); break;
        case GET_EDID_INFO_ON_HDMI_PORT_ID: code = m.GetEdidOnHdmi(args, output); break;
        case GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID: code = m.GetHpdStatusOnHdmi(args, output); break;
        case GET_SYSTEM_HDMI_PORT_PROPERTY_ID: code = m.SystemHdmiProperty(args, output); break;
        case SET_DISPLAY_DEVICE_POWER_STATE_ID: code = m.SetDisplayDevicePower(args, output); break;
        case GET_DISPLAY_DEVICE_POWER_STATE_ID: code = m.QueryDisplayDevicePowerStatus(args, output); break;
        case SWITCH_HDMI_DISPLAY_DEVICE_TO_ID: code = m.SwitchDisplayDeviceHdmiTo(args, output); break;
        case SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE_ID: code = m.DisplayDeviceAudioVolume(args, output); break;
        case CEC_MESSAGE_PASSING_THROUGH: code = m.CecMessagePassingThrough(args, output); break;
        case GET_DISPLAY_EMULATION_MODE_ID: code = m.GetDisplayEmulationMode(args, output); break;
        case GET_DISPLAY_EMULATION_FOR_SWCTRL: code = m.GetDisplayEmulationFor_SWCTRL(args, output); break;
        case SET_DISPLAY_EMULATION_FOR_SWCTRL:
            // The flag is raised after the call, so this request itself gets through; the next
            // one, for whichever method, is refused at the top without touching the driver.
            code = m.SetDisplayEmulationFor_SWCTRL(args, output);
            // Whatever the outcome, the firmware may be changing its mode.
            emulationChangeInProgress_ = true;
            break;
        case PLATFORM_CAPABILITY_REPORT: code = m.PlatformCapabilityReport(args, output); break;
        case SET_QELD_CONTROLLER_MODE_SW: code = m.SetQeldSwControlMode(args, output); break;
        default:
            qWarning("NotSupport WMI Method NotSupport [%d]", id);
            // Leaves before the exit code is logged, because no driver method ran and code would
            // still read 0, which looks like success.
            return kUnknownMethod;
    }
    // A method for which the lookup gives no name runs without a log line. Null args are logged as
    // four zeros.
    if (const char* name = wmiMethodLogName(id)) {
        const unsigned char* a = args ? args->arg : nullptr;
        qInfo("WMI Method %s exitcode - [%d], arg0 - [%d], arg1 - [%d], arg2 - [%d], arg3 - [%d]", name, code,
              a ? a[0] : 0, a ? a[1] : 0, a ? a[2] : 0, a ? a[3] : 0);
    }
    return code;
}

}  // namespace WmiC
