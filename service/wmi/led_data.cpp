/*
 * Keeps five LED colours as separate atomic bytes and assembles the 256-byte block on request, by
 * copying a layout computed at compile time and laying the current colours over it. The setters
 * share one range check, so a refused colour leaves the stored one in place. A caller that knows
 * an LED by its byte number is routed to the same setters.
 */
#include "wmi/led_data.h"

namespace {

// The fixed part of the block: header and the five LED records (the second
// record is unused and stays zero).
constexpr LEDData::Bytes makeLayout() {
    LEDData::Bytes b{};
    b[0] = 0x01;
    b[4] = 0x01;
    b[5] = 0x05;
    b[7] = 0x3D;
    struct Record {
        int offset;
        unsigned char idLow, byte3, byte10;
    };
    // A colour byte lies 12 past its record's start: 16 + 12 = 28 is kPowerLedByte and 76 + 12 =
    // 88 is kHeartbeatLedByte. An offset changed here has to move together with its constant in
    // the header.
    constexpr Record records[] = {
        {16, 0x09, 3, 0xA0},   // power LED (LED A)
        {76, 0x0B, 4, 0xA2},   // heartbeat LED (LED C)
        {106, 0x0C, 2, 0xA3},  // LAN 1
        {136, 0x0D, 2, 0xA4},  // LAN 2
        {166, 0x0E, 2, 0xA5},  // wireless
    };
    for (const Record& r : records) {
        b[r.offset] = r.idLow;  // identifier 0x80nn, little-endian
        b[r.offset + 1] = 0x80;
        b[r.offset + 3] = r.byte3;
        b[r.offset + 10] = r.byte10;
    }
    return b;
}

constexpr LEDData::Bytes kLayout = makeLayout();

// Both bounds are inclusive, and a refused colour is not reported to the caller.
void storeIf(std::atomic<unsigned char>& byte, unsigned char colour, unsigned char low, unsigned char high) {
    if (colour >= low && colour <= high) byte.store(colour);
}

}  // namespace

std::shared_ptr<LEDData> LEDData::getInst() {
    static const std::shared_ptr<LEDData> instance = std::make_shared<LEDData>();
    return instance;
}

// Atomics cannot be copied implicitly, yet the meta type needs a copyable class. The members start
// at 0 and the assignment then fills them.
LEDData::LEDData(const LEDData& other) { *this = other; }

// Each byte is copied atomically but the five together are not one snapshot: a setter running
// meanwhile may show in some bytes.
LEDData& LEDData::operator=(const LEDData& other) {
    power_.store(other.power_.load());
    heartbeat_.store(other.heartbeat_.load());
    ethernet1_.store(other.ethernet1_.load());
    ethernet2_.store(other.ethernet2_.load());
    wireless_.store(other.wireless_.load());
    return *this;
}

void LEDData::setPowerLed_A(unsigned char colour) { storeIf(power_, colour, 1, 2); }
void LEDData::setHeartbeatLed_C(unsigned char colour) { storeIf(heartbeat_, colour, 1, 3); }
void LEDData::setEthernetPortLed_1(unsigned char colour) { storeIf(ethernet1_, colour, 0, 3); }
void LEDData::setEthernetPortLed_2(unsigned char colour) { storeIf(ethernet2_, colour, 0, 3); }
void LEDData::setWireslessLed(unsigned char colour) { storeIf(wireless_, colour, 0, 3); }

// True means that the byte number is known, not that the colour was taken: byte 88 with colour 0
// returns true and the heartbeat byte stays as it was.
bool LEDData::setColourAtByte(int byteNumber, unsigned char colour) {
    switch (byteNumber) {
        case kPowerLedByte:
            setPowerLed_A(colour);
            return true;
        case kHeartbeatLedByte:
            setHeartbeatLed_C(colour);
            return true;
        case kEthernet1LedByte:
            setEthernetPortLed_1(colour);
            return true;
        case kEthernet2LedByte:
            setEthernetPortLed_2(colour);
            return true;
        case kWirelessLedByte:
            setWireslessLed(colour);
            return true;
        default:
            return false;
    }
}

unsigned char LEDData::getHeartbeatLedColor() const {
    unsigned char c = heartbeat_.load();
    return c >= 1 && c <= 3 ? c : 0;
}

LEDData::Bytes LEDData::getLEDBytes() const {
    Bytes b = kLayout;
    b[kPowerLedByte] = power_.load();
    b[kHeartbeatLedByte] = heartbeat_.load();
    b[kEthernet1LedByte] = ethernet1_.load();
    b[kEthernet2LedByte] = ethernet2_.load();
    b[kWirelessLedByte] = wireless_.load();
    return b;
}

void registerLedMetaTypes() {
    qRegisterMetaType<LED_COLOR>("LED_COLOR");
    qRegisterMetaType<LEDData>("LEDData");
}
