// Embedded panel backlight through the DisplayPort AUX devices
// "/dev/drm_dp_auxN": a byte at file offset A is the panel's DPCD byte at
// address A. The display id is the AUX device number. The exports run the
// operations under the board lock.
//
// Results: 1 success, -2 the node is missing or cannot be opened, 0 the
// positioning, read or write failed. Outputs are written only on success.
#pragma once

namespace boardio {

inline constexpr unsigned short EDP_DISPLAY_CONTROL_REGISTER = 0x0720;
inline constexpr unsigned short EDP_BACKLIGHT_BRIGHTNESS_MSB = 0x0722;
// Bits 7 and 5 of the control register switch the backlight on.
inline constexpr unsigned char kBacklightOn = 0xA0;
inline constexpr unsigned char kBacklightOff = 0x00;

int GetDisplayBackLightEnable(unsigned int id, bool* enabled);
int SetDisplayBackLightEnable(unsigned int id, bool enable);
int GetDisplayBrightness(unsigned int id, unsigned int* brightness);
// Values above 255 are written as 255.
int SetDisplayBrightness(unsigned int id, unsigned int brightness);

// 1 when lstat finds the node, -2 otherwise.
int drm_dp_device_exist(const char* path);
int drm_dp_device_read_byte(const char* path, unsigned short address, unsigned char* value);
int drm_dp_device_write_byte(const char* path, unsigned short address, unsigned char value);

}  // namespace boardio
