// The emulated WMI HDMI/LED driver device "/dev/wmi_hdmi_device".
//
// Requests are ioctls with read-write direction, type 'W', size field 8 and
// the request number below (0xC00857nn) on one 256-byte block: the caller's
// argument bytes in, the answer out, byte 0 of the answer the method's
// status (0 success). Any other code (another size field included) fails
// with ENOTTY. The block is always 256 bytes whatever the code's size field.
//
// The device's state lives in "<tree>/.emu/state/wmi_hdmi_device/", so every
// process on the board sees one device. Every request that reaches the
// device is logged there (requests()) and as a board event.
//
// Answers (p = block byte 0, the HDMI port, 1 or 2; another port: status 1):
//   0x01 201h address   [1..2] physical address, [3] logical address;
//                        status 2 when no display is on the port
//   0x02 202h EDID      the port's 256 EDID bytes as stored (an EDID starts
//                        with 0x00, the success status); status 2 and zeros
//                        when no display is on the port
//   0x03 203h HPD       [1] = HPD_IN << 4 | HPD_OUT
//   0x04 204h property  status 226 while not in software control; [1] port
//                        count, [2] port bitmap, [3] CEC port bitmap
//   0x05 205h power     sets the port's display power to [1] (0 or 1, else status 1)
//   0x06 206h power     [1] the port's display power
//   0x07 207h switch    shows port p
//   0x08 208h volume    keeps [1] as the port's audio volume state
//   0x09 209h CEC       keeps [0..3] as the last CEC message
//   0x10 601h report    [1..255] the capability report bytes
//   0x11 501h mode      [1] the display-emulation mode
//   0xF9 505h swctrl    [1] the software value, [2] the display-emulation mode
//   0xFA 506h swctrl    [0] must be 1 (else status 1); the mode becomes [1]
//   0x5C 604h qeld      keeps [0..2]; software control is on while [1] != 0
//   0x65 101 LED read   [1..255] the LED block
//   0x66 102 LED write  the LED block becomes the 256 bytes sent; answers it back
//   0x67 RTC read       [1..7] the RTC wake bytes 1..7 (byte 0 of the answer is
//                        the error code, 0)
//   0x68 RTC write      the RTC wake bytes become bytes 0..7 of the block
// All other answer bytes are 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::wmi {

inline constexpr const char* kDevicePath = "/dev/wmi_hdmi_device";
inline constexpr const char* kStateName = "wmi_hdmi_device";  // folder below .emu/state

// Request numbers (the low byte of the request code).
enum Request : unsigned {
    kAddress = 0x01,
    kEdid = 0x02,
    kHotPlug = 0x03,
    kPortProperty = 0x04,
    kSetPower = 0x05,
    kGetPower = 0x06,
    kSwitchDisplay = 0x07,
    kAudioVolume = 0x08,
    kCecMessage = 0x09,
    kCapabilityReport = 0x10,
    kEmulationMode = 0x11,
    kQeldControlMode = 0x5C,
    kLedQuery = 0x65,
    kLedUpdate = 0x66,
    kRtcWakeRead = 0x67,
    kRtcWakeWrite = 0x68,
    kGetEmulationSw = 0xF9,
    kSetEmulationSw = 0xFA,
};

// The code the driver expects for request number nr: 0xC00857nn.
constexpr unsigned long requestCode(unsigned nr) { return 0xC0085700UL | (nr & 0xffu); }

using Block = std::array<uint8_t, 256>;

struct Port {
    bool hpdIn = true;   // a source drives the port's HDMI input (bit 4 of the 203h answer)
    bool hpdOut = true;  // a display hangs on the port (bit 0; also gates 201h and 202h)
    bool cec = true;     // the port is in the CEC bitmap of 204h
    uint8_t power = 1;   // display power as 206h reports it (0 off, 1 on, others unknown)
    uint8_t volume = 0;  // last audio volume state set by 208h
    std::array<uint8_t, 2> physicalAddress{};
    uint8_t logicalAddress = 4;
    Block edid{};
};

struct State {
    std::array<Port, 2> ports;
    uint8_t portCount = 2;                    // 204h byte 1
    uint8_t shownPort = 1;                    // the port 207h last switched to
    bool softwareControl = true;              // 204h answers 226 while false
    uint8_t emulationMode = 1;                // 501h byte 1, 505h byte 2
    uint8_t swValue = 1;                      // 505h byte 1
    std::array<uint8_t, 3> emulationArgs{};   // last 506h argument bytes
    std::array<uint8_t, 3> qeldMode{};        // last 604h argument bytes
    std::array<uint8_t, 4> lastCecMessage{};  // last 209h argument bytes
    Block led{};                              // the LED group block
    Block capability{};                       // the 601h answer (byte 0 ignored)
    std::array<uint8_t, 8> rtcWake{};         // the RTC wake setting
};

// A board as it leaves the factory: two ports with a display each (distinct
// EDIDs), port 1 shown, software control on, emulation mode 1.
State defaultState();
// A valid 256-byte EDID (128-byte base block, no extension) naming the
// display `name` (at most 13 characters) with the given serial number.
Block makeEdid(const std::string& name, uint32_t serial);

// Places the device node in the tree (with the default state when the tree
// has none yet). Without the node, opening the device fails with ENOENT.
void addDevice(const Board& board);

State state(const Board& board);
void setState(const Board& board, const State& s);
void update(const Board& board, const std::function<void(State&)>& change);

// The RTC wake bytes (the 8 bytes of the last RTC write request).
std::array<uint8_t, 8> rtcWakeBytes(const Board& board);
void setRtcWakeBytes(const Board& board, const std::array<uint8_t, 8>& bytes);
Block ledBlock(const Board& board);

// Every request that reached the device, oldest first: the code, the block
// as the caller sent it and when it arrived, on the board's CLOCK_MONOTONIC
// as platform::host().now() shows it there (so a test can tell when the
// display was switched).
struct Call {
    unsigned long code = 0;
    Block block{};
    long long timeNs = 0;
};
std::vector<Call> requests(const Board& board);
void clearRequests(const Board& board);

// Faults, kept until cleared. A status replaces byte 0 of the answer and the
// request changes nothing; an errno makes the ioctl fail (the caller's block
// is not written). Faults are set per request number.
void injectStatus(const Board& board, unsigned nr, uint8_t status);
void injectErrno(const Board& board, unsigned nr, int err);
void injectOpenErrno(const Board& board, int err);
void clearFaults(const Board& board);

}  // namespace emu::wmi
