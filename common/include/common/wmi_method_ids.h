// The WMI driver methods by the decimal ids the service, its call queue and
// the desktop application use for them.
#pragma once

enum WMI_METHOD_ID : int {
    GET_QUERY_LED_GROUP_ATTRIBUTE = 101,
    SET_UPDATE_LED_GROUP_ATTRIBUTE = 102,
    GET_ADDRESS_ON_HDMI_PORT_ID = 201,
    GET_EDID_INFO_ON_HDMI_PORT_ID = 202,
    GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID = 203,
    GET_SYSTEM_HDMI_PORT_PROPERTY_ID = 204,
    SET_DISPLAY_DEVICE_POWER_STATE_ID = 205,
    GET_DISPLAY_DEVICE_POWER_STATE_ID = 206,
    SWITCH_HDMI_DISPLAY_DEVICE_TO_ID = 207,
    SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE_ID = 208,
    CEC_MESSAGE_PASSING_THROUGH = 209,
    GET_DISPLAY_EMULATION_MODE_ID = 501,
    GET_DISPLAY_EMULATION_FOR_SWCTRL = 505,
    SET_DISPLAY_EMULATION_FOR_SWCTRL = 506,
    PLATFORM_CAPABILITY_REPORT = 601,
    SET_QELD_CONTROLLER_MODE_SW = 604,
};

// The name a method is logged under; nullptr for an unknown id and for the
// hot-plug read (203), which is polled and not logged.
const char* wmiMethodLogName(int methodId);
