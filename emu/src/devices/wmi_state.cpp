// State, test accessors and fault injection of the emulated WMI device.
#include <algorithm>
#include <cstring>

#include "device_store.h"
#include "emu/wmi_device.h"
#include "wmi_state_fields.h"

namespace emu::wmi {
namespace {

using devstate::Fields;

// N comes from the array's type, so the printed length follows the field's size with no count to
// keep in step.
template <size_t N>
std::string hexOf(const std::array<uint8_t, N>& a) {
    return devstate::hex(a.data(), N);
}
template <size_t N>
void readBytes(const Fields& f, const std::string& key, std::array<uint8_t, N>& a) {
    devstate::bytesField(f, key, a.data(), N);
}

}  // namespace

// Builds one 128-byte EDID base block. Bytes not written here stay zero from the initialiser, and
// the checksum has to come after all other writes.
Block makeEdid(const std::string& name, uint32_t serial) {
    Block e{};
    const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(e.data(), header, sizeof header);
    // Maker id "EMU": three 5-bit letters, big-endian.
    uint16_t maker = ('E' - '@') << 10 | ('M' - '@') << 5 | ('U' - '@');
    // The letters count from A = 1, so E, M, U are 5, 13, 21: 5 * 1024 + 13 * 32 + 21 = 5557 =
    // 0x15B5, stored as 0x15 then 0xB5.
    e[8] = static_cast<uint8_t>(maker >> 8);
    e[9] = static_cast<uint8_t>(maker);
    e[10] = 0x01;  // product code, little-endian
    // Little-endian, unlike the maker id: serial 1001 (0x3E9) becomes E9 03 00 00.
    for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<uint8_t>(serial >> (8 * i));
    e[16] = 1;   // week
    e[17] = 34;  // year - 1990
    e[18] = 1;   // EDID 1.4
    e[19] = 4;
    e[20] = 0xA5;  // digital input, 8 bits per colour, HDMI
    e[21] = 60;    // width and height in cm
    e[22] = 34;
    e[23] = 0x78;  // gamma 2.2
    e[24] = 0x0A;
    const uint8_t chroma[] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
    std::memcpy(e.data() + 25, chroma, sizeof chroma);
    // Eight two-byte slots; the pair 01 01 marks a slot as unused, which zeros would not do.
    for (int i = 38; i < 54; ++i) e[i] = 0x01;  // no standard timings
    // 1920x1080 at 60 Hz.
    const uint8_t timing[] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                              0x2C, 0x45, 0x00, 0x56, 0x50, 0x21, 0x00, 0x00, 0x1E};
    // The first of four 18-byte descriptors, at 54, 72, 90 and 108.
    std::memcpy(e.data() + 54, timing, sizeof timing);
    // Display name descriptor: up to 13 characters, ended by LF, padded with blanks.
    uint8_t* d = e.data() + 72;
    // The zero bytes before the tag mark this as a display descriptor, not a timing; its text
    // starts at byte 5.
    d[3] = 0xFC;
    std::string n = name.substr(0, 13);
    // A name of 13 characters fills the field and gets no LF, as "EMU DISPLAY 1" does; "TV" would
    // give T, V, one LF and ten blanks.
    for (size_t i = 0; i < 13; ++i)
        d[5 + i] = i < n.size() ? static_cast<uint8_t>(n[i]) : (i == n.size() ? 0x0A : 0x20);
    const uint8_t range[] = {0x00, 0x00, 0x00, 0xFD, 0x00, 0x38, 0x4B, 0x1E, 0x51,
                             0x11, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 90, range, sizeof range);
    e[108 + 3] = 0x10;  // dummy descriptor
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += e[i];
    // Makes all 128 bytes add up to 0 modulo 256. A remainder of 10 gives 246; a remainder of 0
    // gives 256, which the outer modulo turns into 0.
    e[127] = static_cast<uint8_t>((256 - sum % 256) % 256);
    return e;
}

// The state a new device starts with, and the fallback for keys absent from a stored one. The two
// ports differ in address, name and serial, so a reader can tell them apart.
State defaultState() {
    State s;
    s.ports[0].physicalAddress = {0x10, 0x00};
    s.ports[0].edid = makeEdid("EMU DISPLAY 1", 1001);
    s.ports[1].physicalAddress = {0x20, 0x00};
    s.ports[1].edid = makeEdid("EMU DISPLAY 2", 1002);
    s.capability[1] = 2;     // HDMI ports
    s.capability[2] = 0x03;  // port bitmap
    s.capability[3] = 0x01;  // LED group present
    return s;
}

// Decodes on top of the defaults, so numeric keys that are absent keep their default value. A
// field added to State needs a line here and in toFields, or the next update loses it.
State fromFields(const Fields& f) {
    State s = defaultState();
    auto num = [&](const std::string& k, long long fallback) { return devstate::number(f, k, fallback); };
    for (size_t i = 0; i < s.ports.size(); ++i) {
        Port& p = s.ports[i];
        // Keys count ports from 1: ports[0] is stored under "port1.".
        std::string k = "port" + std::to_string(i + 1) + ".";
        p.hpdIn = num(k + "hpd_in", p.hpdIn) != 0;
        p.hpdOut = num(k + "hpd_out", p.hpdOut) != 0;
        p.cec = num(k + "cec", p.cec) != 0;
        // The casts of the numeric fields keep the low eight bits only: a stored 256 reads as 0.
        p.power = static_cast<uint8_t>(num(k + "power", p.power));
        p.volume = static_cast<uint8_t>(num(k + "volume", p.volume));
        p.logicalAddress = static_cast<uint8_t>(num(k + "logical_address", p.logicalAddress));
        readBytes(f, k + "physical_address", p.physicalAddress);
        readBytes(f, k + "edid", p.edid);
    }
    s.portCount = static_cast<uint8_t>(num("port_count", s.portCount));
    s.shownPort = static_cast<uint8_t>(num("shown_port", s.shownPort));
    s.softwareControl = num("software_control", s.softwareControl) != 0;
    s.emulationMode = static_cast<uint8_t>(num("emulation_mode", s.emulationMode));
    s.swValue = static_cast<uint8_t>(num("sw_value", s.swValue));
    readBytes(f, "emulation_args", s.emulationArgs);
    readBytes(f, "qeld_mode", s.qeldMode);
    readBytes(f, "last_cec_message", s.lastCecMessage);
    readBytes(f, "led", s.led);
    readBytes(f, "capability", s.capability);
    readBytes(f, "rtc_wake", s.rtcWake);
    return s;
}

// The inverse of fromFields; key names must match there exactly. Flags are written as 0 or 1,
// numbers in decimal and arrays as hex.
Fields toFields(const State& s) {
    Fields f;
    for (size_t i = 0; i < s.ports.size(); ++i) {
        const Port& p = s.ports[i];
        std::string k = "port" + std::to_string(i + 1) + ".";
        f[k + "hpd_in"] = std::to_string(p.hpdIn);
        f[k + "hpd_out"] = std::to_string(p.hpdOut);
        f[k + "cec"] = std::to_string(p.cec);
        f[k + "power"] = std::to_string(p.power);
        f[k + "volume"] = std::to_string(p.volume);
        f[k + "logical_address"] = std::to_string(p.logicalAddress);
        f[k + "physical_address"] = hexOf(p.physicalAddress);
        f[k + "edid"] = hexOf(p.edid);
    }
    f["port_count"] = std::to_string(s.portCount);
    f["shown_port"] = std::to_string(s.shownPort);
    f["software_control"] = std::to_string(s.softwareControl);
    f["emulation_mode"] = std::to_string(s.emulationMode);
    f["sw_value"] = std::to_string(s.swValue);
    f["emulation_args"] = hexOf(s.emulationArgs);
    f["qeld_mode"] = hexOf(s.qeldMode);
    f["last_cec_message"] = hexOf(s.lastCecMessage);
    f["led"] = hexOf(s.led);
    f["capability"] = hexOf(s.capability);
    f["rtc_wake"] = hexOf(s.rtcWake);
    return f;
}

void addDevice(const Board& board) {
    board.writeFile(kDevicePath, "", 0600);
    devstate::update(board, kStateName, [](Fields& f) {
        // State that is already there is kept, so adding the device again does not reset what a
        // test has set.
        if (!f.empty()) return false;
        f = toFields(defaultState());
        return true;
    });
}

State state(const Board& board) { return fromFields(devstate::read(board, kStateName)); }

// Replaces every field, including those changed since the caller took its copy. To change a few
// fields, use update.
void setState(const Board& board, const State& s) {
    devstate::update(board, kStateName, [&](Fields& f) {
        f = toFields(s);
        return true;
    });
}

// Decodes the stored fields, lets the callback edit that copy and encodes the whole state again.
// Keys that toFields does not write are dropped by this.
void update(const Board& board, const std::function<void(State&)>& change) {
    devstate::update(board, kStateName, [&](Fields& f) {
        State s = fromFields(f);
        change(s);
        f = toFields(s);
        return true;
    });
}

std::array<uint8_t, 8> rtcWakeBytes(const Board& board) { return state(board).rtcWake; }

void setRtcWakeBytes(const Board& board, const std::array<uint8_t, 8>& bytes) {
    // Goes through update so that the rest of the state stays as stored.
    update(board, [&](State& s) { s.rtcWake = bytes; });
}

Block ledBlock(const Board& board) { return state(board).led; }

// Turns the logged requests into Calls, in the order the log gives them, decoding the hex text
// into each fixed-size block.
std::vector<Call> requests(const Board& board) {
    std::vector<Call> out;
    for (const auto& logged : devstate::loggedRequests(board, kStateName)) {
        Call c;
        c.code = logged.code;
        c.timeNs = logged.timeNs;
        devstate::unhex(logged.bytes, c.block.data(), c.block.size());
        out.push_back(c);
    }
    return out;
}

void clearRequests(const Board& board) { devstate::clearRequestLog(board, kStateName); }

// The fault is filed under the request's number, with the kind "status"; injectErrno uses the same
// key with the kind "errno".
void injectStatus(const Board& board, unsigned nr, uint8_t status) {
    devstate::setFault(board, kStateName, "status", devstate::requestKey(nr), status);
}
void injectErrno(const Board& board, unsigned nr, int err) {
    devstate::setFault(board, kStateName, "errno", devstate::requestKey(nr), err);
}
// Opening has no request number, so the fixed key "open" takes its place.
void injectOpenErrno(const Board& board, int err) { devstate::setFault(board, kStateName, "errno", "open", err); }
void clearFaults(const Board& board) { devstate::clearFaults(board, kStateName); }

}  // namespace emu::wmi
