// Backlight switch and brightness of an embedded panel.
#include "display/display_backlight.h"

#include <cstdio>

#include "config/log.h"

namespace boardio {
namespace {

struct NodeName {
    char text[100];
    // The longest result has 15 characters of prefix and 10 digits, well within the buffer.
    explicit NodeName(unsigned int id) { std::snprintf(text, sizeof text, "/dev/drm_dp_aux%u", id); }
};

}  // namespace

int GetDisplayBackLightEnable(unsigned int id, bool* enabled) {
    Log_Debug(DISPLAY_LOG_TAG, "GetDisplayEnable %d", id);
    NodeName node(id);
    // A missing node ends here with -2, before an open is tried and its error logged.
    if (drm_dp_device_exist(node.text) != 1) return -2;
    unsigned char value = 0;
    // Reads into a local, so the caller's output stays untouched when the read fails.
    int rc = drm_dp_device_read_byte(node.text, EDP_DISPLAY_CONTROL_REGISTER, &value);
    if (rc != 1) return rc;
    Log_Debug(DISPLAY_LOG_TAG, "Get BackLight %x", value);
    *enabled = value != 0;
    return 1;
}

int SetDisplayBackLightEnable(unsigned int id, bool enable) {
    Log_Debug(DISPLAY_LOG_TAG, "SetDisplayEnable %d IsEnable %d", id, enable);
    NodeName node(id);
    if (drm_dp_device_exist(node.text) != 1) return -2;
    // Writes the whole register byte without reading it first, so bits outside the chosen constant
    // become 0.
    return drm_dp_device_write_byte(node.text, EDP_DISPLAY_CONTROL_REGISTER, enable ? kBacklightOn : kBacklightOff);
}

int GetDisplayBrightness(unsigned int id, unsigned int* brightness) {
    Log_Debug(DISPLAY_LOG_TAG, "GetDisplay %d", id);
    NodeName node(id);
    if (drm_dp_device_exist(node.text) != 1) return -2;
    unsigned char value = 0;
    int rc = drm_dp_device_read_byte(node.text, EDP_BACKLIGHT_BRIGHTNESS_MSB, &value);
    // Passes on the -2 or 0 of the read as it is.
    if (rc != 1) return rc;
    Log_Debug(DISPLAY_LOG_TAG, "Get Brightness %x", value);
    *brightness = value;
    return 1;
}

int SetDisplayBrightness(unsigned int id, unsigned int brightness) {
    Log_Debug(DISPLAY_LOG_TAG, "SetDisplay %d bright %d", id, brightness);
    NodeName node(id);
    if (drm_dp_device_exist(node.text) != 1) return -2;
    // The limit has to come before the narrowing cast: 256 cast directly would become 0, the
    // lowest level, instead of 255.
    unsigned char value = brightness > 255 ? 255 : static_cast<unsigned char>(brightness);
    return drm_dp_device_write_byte(node.text, EDP_BACKLIGHT_BRIGHTNESS_MSB, value);
}

}  // namespace boardio
