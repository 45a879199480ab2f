/*
 * Emulates a device whose ioctls pass a 256-byte block in and get one back in the same memory.
 * WmiFile checks the code, copies and logs the block, looks for injected faults, then lets
 * answer() work on the stored state inside one devstate::update() call. An open file keeps only
 * its Board, so what a request changes is seen by later requests through other opens too. Byte 0
 * of the answer is what the event reports as status.
 */
#include "wmi_hdmi_device.h"

#include <cerrno>
#include <cstring>

#include "device_store.h"
#include "emu/wmi_device.h"
#include "store_device_model.h"
#include "wmi_state_fields.h"

namespace emu {
namespace {

using wmi::Block;
using wmi::State;

constexpr uint8_t kBadArgument = 1;
constexpr uint8_t kNoDisplay = 2;
constexpr uint8_t kNotSoftwareControlled = 226;

// Keep this list in step with answer(): a number listed here without a case there would return an
// all-zero block, which looks like success.
bool knownRequest(unsigned nr) {
    switch (nr) {
        case wmi::kAddress:
        case wmi::kEdid:
        case wmi::kHotPlug:
        case wmi::kPortProperty:
        case wmi::kSetPower:
        case wmi::kGetPower:
        case wmi::kSwitchDisplay:
        case wmi::kAudioVolume:
        case wmi::kCecMessage:
        case wmi::kCapabilityReport:
        case wmi::kEmulationMode:
        case wmi::kQeldControlMode:
        case wmi::kLedQuery:
        case wmi::kLedUpdate:
        case wmi::kRtcWakeRead:
        case wmi::kRtcWakeWrite:
        case wmi::kGetEmulationSw:
        case wmi::kSetEmulationSw:
            return true;
        default:
            return false;
    }
}

// The port a request names in byte 0, or nullptr when there is no such port.
wmi::Port* portOf(State& s, const Block& in) {
    unsigned p = in[0];
    // Ports count from 1, so 0 must be refused before the subtraction below. One bound protects
    // the array, the other hides ports this machine lacks: with portCount 2, ports 1 and 2 are
    // found and 3 gives nullptr.
    if (p < 1 || p > s.ports.size() || p > s.portCount) return nullptr;
    return &s.ports[p - 1];
}

// Runs one method on the state; returns the answer block.
Block answer(unsigned nr, const Block& in, State& s) {
    // Starts zeroed, so a method that sets nothing answers status 0 and unused bytes hold no
    // leftovers.
    Block out{};
    switch (nr) {
        case wmi::kAddress: {
            wmi::Port* p = portOf(s, in);
            if (!p)
                out[0] = kBadArgument;
            else if (!p->hpdOut || !p->cec)
                out[0] = kNoDisplay;
            else {
                out[1] = p->physicalAddress[0];
                out[2] = p->physicalAddress[1];
                out[3] = p->logicalAddress;
            }
            break;
        }
        case wmi::kEdid: {
            // On success the stored block replaces the whole answer, byte 0 included.
            wmi::Port* p = portOf(s, in);
            if (!p)
                out[0] = kBadArgument;
            else if (!p->hpdOut)
                out[0] = kNoDisplay;
            else
                out = p->edid;
            break;
        }
        case wmi::kHotPlug: {
            // hpdIn goes to bit 4 and hpdOut to bit 0: both set give 0x11. An absent display is an
            // answer here, not an error.
            wmi::Port* p = portOf(s, in);
            if (!p)
                out[0] = kBadArgument;
            else
                out[1] = static_cast<uint8_t>((p->hpdIn ? 0x10 : 0) | (p->hpdOut ? 0x01 : 0));
            break;
        }
        case wmi::kPortProperty: {
            // No break: the counts and masks below are filled in even with this status.
            if (!s.softwareControl) out[0] = kNotSoftwareControlled;
            uint8_t ports = 0, cec = 0;
            // Bit i stands for port i + 1. Two ports with cec on the second only give ports 0x03
            // and cec 0x02.
            for (unsigned i = 0; i < s.ports.size() && i < s.portCount; ++i) {
                ports |= static_cast<uint8_t>(1u << i);
                if (s.ports[i].cec) cec |= static_cast<uint8_t>(1u << i);
            }
            out[1] = s.portCount;
            out[2] = ports;
            out[3] = cec;
            break;
        }
        case wmi::kSetPower: {
            wmi::Port* p = portOf(s, in);
            // Values other than 0 and 1 are refused before the port is changed.
            if (!p || in[1] > 1)
                out[0] = kBadArgument;
            else
                p->power = in[1];
            break;
        }
        case wmi::kGetPower: {
            wmi::Port* p = portOf(s, in);
            if (!p)
                out[0] = kBadArgument;
            else
                out[1] = p->power;
            break;
        }
        case wmi::kSwitchDisplay:
            if (!portOf(s, in))
                out[0] = kBadArgument;
            else
                s.shownPort = in[0];
            break;
        case wmi::kAudioVolume: {
            wmi::Port* p = portOf(s, in);
            if (!p)
                out[0] = kBadArgument;
            else
                p->volume = in[1];
            break;
        }
        case wmi::kCecMessage:
            std::memcpy(s.lastCecMessage.data(), in.data(), s.lastCecMessage.size());
            break;
        case wmi::kCapabilityReport:
            out = s.capability;
            // Byte 0 carries the status, so the stored block's own first byte is hidden in the
            // answer but kept in the state.
            out[0] = 0;
            break;
        case wmi::kEmulationMode:
            out[1] = s.emulationMode;
            break;
        case wmi::kGetEmulationSw:
            out[1] = s.swValue;
            out[2] = s.emulationMode;
            break;
        case wmi::kSetEmulationSw:
            // Any other first byte is refused with the state untouched. On success swValue, which
            // kGetEmulationSw returns, still keeps its old value.
            if (in[0] != 1) {
                out[0] = kBadArgument;
                break;
            }
            std::memcpy(s.emulationArgs.data(), in.data(), s.emulationArgs.size());
            s.emulationMode = in[1];
            break;
        case wmi::kQeldControlMode:
            std::memcpy(s.qeldMode.data(), in.data(), s.qeldMode.size());
            // This flag decides whether kPortProperty answers with kNotSoftwareControlled.
            s.softwareControl = in[1] != 0;
            break;
        case wmi::kLedQuery:
            out = s.led;
            out[0] = 0;
            break;
        case wmi::kLedUpdate:
            // The state keeps the block as sent, byte 0 included; only the echoed copy has it
            // cleared.
            s.led = in;
            out = in;
            out[0] = 0;
            break;
        case wmi::kRtcWakeRead:
            // Copies just the stored bytes; the rest of the answer stays zero.
            std::memcpy(out.data(), s.rtcWake.data(), s.rtcWake.size());
            out[0] = 0;
            break;
        case wmi::kRtcWakeWrite:
            std::memcpy(s.rtcWake.data(), in.data(), s.rtcWake.size());
            // Echoes the whole input, though only the first rtcWake.size() bytes are kept.
            out = in;
            out[0] = 0;
            break;
    }
    return out;
}

class WmiFile final : public DeviceFile {
public:
    explicit WmiFile(Board board) : board_(std::move(board)) {}

    int ioctl(unsigned long request, void* arg) override {
        // The low byte of an ioctl code is its number. Comparing the full code below also turns
        // away a known number with another size or direction.
        unsigned nr = static_cast<unsigned>(request & 0xff);
        std::string event = std::string(wmi::kStateName) + " " + devstate::codeText(request);
        // Only a code the driver knows says the argument is a 256-byte block.
        if (request != wmi::requestCode(nr) || !knownRequest(nr)) {
            return devstate::refuseUnknownRequest(board_, wmi::kStateName, request);
        }
        if (!arg) {
            errno = EFAULT;
            return -1;
        }
        Block in;
        std::memcpy(in.data(), arg, in.size());
        // Logged before the faults are looked up, so a request that is made to fail still appears
        // in the log.
        devstate::logRequest(board_, wmi::kStateName, request, devstate::hex(in.data(), in.size()));
        event += " in " + devstate::hex(in.data(), 4);

        std::string key = devstate::requestKey(nr);
        // An injected errno returns before the state or the caller's block is touched.
        if (auto err = devstate::fault(board_, wmi::kStateName, "errno", key)) {
            board_.recordEvent(event + " errno " + std::to_string(*err));
            errno = static_cast<int>(*err);
            return -1;
        }
        auto status = devstate::fault(board_, wmi::kStateName, "status", key);
        Block out{};
        // Load, answer and save happen in one update, and returning false leaves the stored fields
        // as they were.
        devstate::update(board_, wmi::kStateName, [&](devstate::Fields& f) {
            State s = wmi::fromFields(f);
            out = answer(nr, in, s);
            // An injected failure answers like the method but changes nothing.
            if (status && *status != 0) {
                // Only byte 0 is replaced; the other bytes are those the method produced.
                out[0] = static_cast<uint8_t>(*status);
                return false;
            }
            f = wmi::toFields(s);
            return true;
        });
        // A failed method still returns 0 from ioctl, so the caller has to look at byte 0 of the
        // block.
        std::memcpy(arg, out.data(), out.size());
        board_.recordEvent(event + " status " + std::to_string(out[0]));
        return 0;
    }

private:
    Board board_;
};

}  // namespace

std::unique_ptr<DeviceModel> makeWmiHdmiDeviceModel() {
    return std::make_unique<StoreDeviceModel<WmiFile>>(wmi::kDevicePath, wmi::kStateName);
}

}  // namespace emu
