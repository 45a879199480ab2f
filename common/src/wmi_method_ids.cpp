/*
 * Maps a method id to a fixed text for logging, with null for an id that has no case here.
 */
#include "common/wmi_method_ids.h"

// The results are string literals, so a pointer stays valid for the whole run and must not be
// freed.
const char* wmiMethodLogName(int methodId) {
    switch (methodId) {
        case GET_QUERY_LED_GROUP_ATTRIBUTE:
            return "GET_QUERY_LED_GROUP_ATTRIBUTE";
        case SET_UPDATE_LED_GROUP_ATTRIBUTE:
            return "SET_UPDATE_LED_GROUP_ATTRIBUTE";
        case GET_ADDRESS_ON_HDMI_PORT_ID:
            return "GET_ADDRESS_ON_HDMI_PORT_ID";
        case GET_EDID_INFO_ON_HDMI_PORT_ID:
            return "GET_EDID_INFO_ON_HDMI_PORT_ID";
        case GET_SYSTEM_HDMI_PORT_PROPERTY_ID:
            return "GET_SYSTEM_HDMI_PORT_PROPERTY_ID";
        case SET_DISPLAY_DEVICE_POWER_STATE_ID:
            return "SET_DISPLAY_DEVICE_POWER_STATE_ID";
        case GET_DISPLAY_DEVICE_POWER_STATE_ID:
            return "GET_DISPLAY_DEVICE_POWER_STATE_ID";
        case SWITCH_HDMI_DISPLAY_DEVICE_TO_ID:
            return "SWITCH_HDMI_DISPLAY_DEVICE_TO_ID";
        case SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE_ID:
            return "SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE_ID";
        case CEC_MESSAGE_PASSING_THROUGH:
            return "CEC_MESSAGE_PASSING_THROUGH";
        case GET_DISPLAY_EMULATION_MODE_ID:
            return "GET_DISPLAY_EMULATION_MODE_ID";
        case GET_DISPLAY_EMULATION_FOR_SWCTRL:
            return "GET_DISPLAY_EMULATION_FOR_SWCTRL";
        case SET_DISPLAY_EMULATION_FOR_SWCTRL:
            return "SET_DISPLAY_EMULATION_FOR_SWCTRL";
        case PLATFORM_CAPABILITY_REPORT:
            return "PLATFORM_CAPABILITY_REPORT";
        // This text has spaces where the constant has underscores, so searching a log for the
        // constant's name does not find it.
        case SET_QELD_CONTROLLER_MODE_SW:
            return "SET QELD CONTROLLER MODE SW";
        // Null lets the caller tell an unknown id from a known one, and it has to be checked
        // before the result is used as a string.
        default:
            return nullptr;
    }
}
