// The service's copy of the platform's LED group block, the 256 bytes WMI
// method 102 writes. The service builds the fixed layout itself, changes one
// LED's colour byte at a time and writes the whole block after each change;
// it never reads the block back from the hardware.
//
// Colour bytes are set from the thread that delivers an LED request and
// copied for the write in the WMI worker thread, so each is atomic.
#pragma once

#include <QMetaType>
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

// The heartbeat LED's colours as the service's signals carry them. Off is
// asked for while the wizard configures the device; the block keeps the
// colour it had.
enum LED_COLOR : int {
    LED_OFF = 0,
    LED_HEALTHY = 1,  // the colour of a healthy heartbeat
    LED_AMBER = 2,
    LED_RED = 3,
};

class LEDData {
public:
    static constexpr std::size_t kSize = 256;
    using Bytes = std::array<unsigned char, kSize>;

    // Offsets of the colour bytes: the numbers the desktop application names
    // an LED by.
    static constexpr int kPowerLedByte = 28;
    static constexpr int kHeartbeatLedByte = 88;
    static constexpr int kEthernet1LedByte = 118;
    static constexpr int kEthernet2LedByte = 148;
    static constexpr int kWirelessLedByte = 178;

    // The process's block, made on first use.
    static std::shared_ptr<LEDData> getInst();

    // A block with the fixed layout and every colour byte 0.
    LEDData() = default;
    LEDData(const LEDData& other);
    LEDData& operator=(const LEDData& other);

    // Values outside each LED's accepted set leave its byte as it was.
    void setPowerLed_A(unsigned char colour);         // 1, 2
    void setHeartbeatLed_C(unsigned char colour);     // 1, 2, 3
    void setEthernetPortLed_1(unsigned char colour);  // 0 to 3
    void setEthernetPortLed_2(unsigned char colour);  // 0 to 3
    void setWireslessLed(unsigned char colour);       // 0 to 3
    // The setter of the LED whose colour byte is at byteNumber; false (and
    // nothing changed) for any other byte number.
    bool setColourAtByte(int byteNumber, unsigned char colour);

    // 1, 2 or 3; 0 while no colour was set.
    unsigned char getHeartbeatLedColor() const;
    // The whole block with the current colours, for the write.
    Bytes getLEDBytes() const;

private:
    std::atomic<unsigned char> power_{0};
    std::atomic<unsigned char> heartbeat_{0};
    std::atomic<unsigned char> ethernet1_{0};
    std::atomic<unsigned char> ethernet2_{0};
    std::atomic<unsigned char> wireless_{0};
};

Q_DECLARE_METATYPE(LED_COLOR)
Q_DECLARE_METATYPE(LEDData)

// Registers LED_COLOR and LEDData under their names for queued signals.
void registerLedMetaTypes();
