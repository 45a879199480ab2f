// The Kyb-EC's RTC S5 wake setting behind the platform's WMI driver device:
// two requests on a 256-byte block whose bytes 0 to 7 carry the setting.
//
//   byte 0  1 in; the read request answers its error code (0 success)
//   byte 1  1 wake on, 0 off
//   byte 2  schedule code: 0 daily, 1 weekly, 2 monthly, 3 once
//   byte 3  weekday bit, 1 << dow (bit 0 Sunday)
//   byte 4..7  second, minute, hour, day of month, in BCD
#pragma once

#include <array>
#include <cstdint>

#include "schedule/schedule_types.h"

namespace powerscheduletask::kyb {

inline constexpr const char* kWmiDevice = "/dev/wmi_hdmi_device";
// Type 'W', read-write, size field 8 (the block is 256 bytes all the same).
inline constexpr unsigned long RW_VALUE_111 = 0xC0085767;  // read the wake setting
inline constexpr unsigned long RW_VALUE_112 = 0xC0085768;  // write it

using WakeBlock = std::array<uint8_t, 256>;

uint8_t ToBcd(int value);
int FromBcd(uint8_t bcd);

// The write request's block for an entry; freq must be 0 to 4.
WakeBlock EncodeWake(int freq, int date, int dow, int hour, int minute, int second);
// The read request's answer into entry (byte 0 already checked): 1.
int DecodeWake(const WakeBlock& block, PWSCHEDULE_DATA* entry);

// One request on the device: open, ioctl, close. The device's block comes
// back in block. 1 success; 0 with the failure logged.
int WakeRequest(unsigned long request, WakeBlock& block);

}  // namespace powerscheduletask::kyb
