/*
 * Checks the 256-byte LED block byte by byte, so that a setter writing to a wrong place is caught
 * as well as a wrong colour. Each test starts from the fresh layout, changes the bytes it expects
 * to move and compares the whole block. The LED records lie 30 bytes apart from byte 16 on, with
 * the colour 12 bytes into the record: 16 + 12 = 28 for power, 76 + 12 = 88 for heartbeat.
 */
#include "wmi/led_data.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>
#include <map>

namespace {

// The block as the driver expects it, written out byte by byte.
std::map<int, unsigned char> freshLayout() {
    // Holds just the bytes that are not zero; expectBlock takes a missing index as 0.
    return {
        {0, 0x01},   {4, 0x01},   {5, 0x05}, {7, 0x3D},    // header
        {16, 0x09},  {17, 0x80},  {19, 3},   {26, 0xA0},   // power LED
        {76, 0x0B},  {77, 0x80},  {79, 4},   {86, 0xA2},   // heartbeat LED
        {106, 0x0C}, {107, 0x80}, {109, 2},  {116, 0xA3},  // LAN 1
        {136, 0x0D}, {137, 0x80}, {139, 2},  {146, 0xA4},  // LAN 2
        {166, 0x0E}, {167, 0x80}, {169, 2},  {176, 0xA5},  // wireless
    };
}

// The map comes by value because its operator[] is not const. A wrong size ends the check before
// the loop could index past the block.
void expectBlock(const LEDData& led, std::map<int, unsigned char> expected) {
    const auto bytes = led.getLEDBytes();
    ASSERT_EQ(bytes.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes[i], expected.count(i) ? expected[i] : 0) << "byte " << i;
}

TEST(LedData, AFreshBlockHasTheLayoutAndNoColour) {
    LEDData led;
    expectBlock(led, freshLayout());
    EXPECT_EQ(led.getHeartbeatLedColor(), 0);
}

TEST(LedData, EachLedTakesOnlyItsColours) {
    LEDData led;
    led.setPowerLed_A(2);
    led.setHeartbeatLed_C(LED_AMBER);
    led.setEthernetPortLed_1(3);
    led.setEthernetPortLed_2(2);
    led.setWireslessLed(1);
    auto expected = freshLayout();
    expected[28] = 2;
    expected[88] = 2;
    expected[118] = 3;
    expected[148] = 2;
    expected[178] = 1;
    expectBlock(led, expected);
    EXPECT_EQ(led.getHeartbeatLedColor(), LED_AMBER);

    // Off for the heartbeat and power LEDs, and colours past 3, change nothing.
    led.setHeartbeatLed_C(LED_OFF);
    led.setPowerLed_A(0);
    // The power LED refuses 3 too, though LAN 1 took it above.
    led.setPowerLed_A(3);
    for (unsigned char c : {4, 5, 255}) {
        led.setHeartbeatLed_C(c);
        led.setEthernetPortLed_1(c);
        led.setEthernetPortLed_2(c);
        led.setWireslessLed(c);
    }
    expectBlock(led, expected);
    EXPECT_EQ(led.getHeartbeatLedColor(), LED_AMBER);

    // The network LEDs do go off.
    led.setEthernetPortLed_1(0);
    expected[118] = 0;
    expectBlock(led, expected);
}

TEST(LedData, ByteNumbersNameTheirLeds) {
    LEDData led;
    auto expected = freshLayout();
    for (int byte : {28, 88, 118, 148, 178}) {
        EXPECT_TRUE(led.setColourAtByte(byte, 1)) << byte;
        expected[byte] = 1;
    }
    // The record at 46 would have its colour at 46 + 12 = 58, but no LED uses it, so the call
    // returns false and leaves the block as it was.
    EXPECT_FALSE(led.setColourAtByte(58, 1));  // the unused record
    EXPECT_FALSE(led.setColourAtByte(0, 1));
    expectBlock(led, expected);
    EXPECT_EQ(led.getHeartbeatLedColor(), LED_HEALTHY);
}

TEST(LedData, OneBlockPerProcessAndRegisteredTypes) {
    EXPECT_EQ(LEDData::getInst(), LEDData::getInst());
    registerLedMetaTypes();
    EXPECT_TRUE(QMetaType::fromName("LED_COLOR").isValid());
    EXPECT_EQ(QVariant::fromValue(LED_RED).value<LED_COLOR>(), LED_RED);
    LEDData led;
    // A colour is set first so that a default-built LEDData coming out of the QVariant would not
    // compare equal.
    led.setWireslessLed(3);
    const LEDData copy = QVariant::fromValue(led).value<LEDData>();
    EXPECT_EQ(copy.getLEDBytes(), led.getLEDBytes());
}

}  // namespace
