// The decoders on canned result blocks.
#include <gtest/gtest.h>

#include "HDMICECController.h"
#include "edid_blocks.h"
#include "log_test_support.h"
#include "wmi_decoders.h"

namespace {

using namespace hdmicec;
using cectest::block;
using cectest::descriptor;
using cectest::timing;

// In an EDID display descriptor the tag is byte 3 of its 18 bytes, and the text starts at byte 5.
constexpr unsigned char kName = 0xFC;
constexpr unsigned char kSerial = 0xFF;

// Each nibble is printed as a decimal number: 0x21 and 0xA3 split into 2, 1, 10 and 3, so the
// third part is "10" and not "A".
TEST(Decoders, PhysicalAddressIsFourDecimalNibbles) {
    const struct {
        unsigned char high, low;
        const char* text;
    } cases[] = {{0x10, 0x00, "1.0.0.0"}, {0xFF, 0xFF, "15.15.15.15"}, {0x21, 0xA3, "2.1.10.3"}, {0, 0, "0.0.0.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(physicalAddressText(block({{1, c.high}, {2, c.low}})), c.text) << c.text;
    }
    // A byte above 127 must stay positive: 0xFE is 254, not -2.
    EXPECT_EQ(logicalAddress(block({{3, 0xFE}})), 254);
}

// Bytes 0 and 2 hold other values, so reading the wrong byte would give 3 or 2 instead of 1 and
// 15.
TEST(Decoders, HotPlugPinsAreTheNibblesOfByte1) {
    const HpdPins pins = hpdPins(block({{0, 0x33}, {1, 0x1F}, {2, 0x22}}));
    EXPECT_EQ(pins.in, 1);
    EXPECT_EQ(pins.out, 15);
}

// The lowest bit is port 1: 0x42 has its second and seventh bits set and gives 2 and 7. The top
// bit names no port, so 0x80 gives an empty list.
TEST(Decoders, BitmapListsPortsOneToSeven) {
    const struct {
        unsigned char bitmap;
        QList<int> ports;
    } cases[] = {{0x05, {1, 3}}, {0x80, {}}, {0xFF, {1, 2, 3, 4, 5, 6, 7}}, {0x00, {}}, {0x42, {2, 7}}};
    for (const auto& c : cases) EXPECT_EQ(portsFromBitmap(c.bitmap), c.ports) << int(c.bitmap);
    // The bit test itself does reach bit 8, so the limit of seven ports belongs to
    // portsFromBitmap().
    EXPECT_TRUE(isKthBitSet(0x80, 8));
    EXPECT_FALSE(isKthBitSet(0x7F, 8));
}

// Each case fills a zeroed block and then searches it for the name tag. A failed search must leave
// the text alone, which is why it starts as "untouched" and not empty.
TEST(Decoders, DescriptorSearch) {
    struct Case {
        const char* what;
        void (*fill)(wmi_output_t&);
        bool found;
        std::string text;
    };
    // Thirteen characters fill bytes 5 to 17 of a descriptor, so that text must end by length with
    // no line feed to stop it. The NUL case passes length 5 because a plain literal would already
    // be cut at the NUL.
    const Case cases[] = {
        {"none", [](wmi_output_t& b) { timing(b, 54); }, false, "untouched"},
        {"lower offset wins",
         [](wmi_output_t& b) {
             // The timing block in the first slot must be skipped, and the search must stop at 72
             // before it reaches 90.
             timing(b, 54);
             descriptor(b, 72, kName, "FIRST\n");
             descriptor(b, 90, kName, "SECOND\n");
         },
         true, "FIRST"},
        {"13 characters, no line feed", [](wmi_output_t& b) { descriptor(b, 108, kName, "ABCDEFGHIJKLM"); }, true,
         "ABCDEFGHIJKLM"},
        {"starts with a line feed", [](wmi_output_t& b) { descriptor(b, 54, kName, "\nHIDDEN"); }, true, ""},
        {"stops at a NUL", [](wmi_output_t& b) { descriptor(b, 54, kName, std::string("AB\0CD", 5)); }, true, "AB"},
        {"other tag only", [](wmi_output_t& b) { descriptor(b, 54, kSerial, "S123\n"); }, false, "untouched"},
        {"byte 4 set is no descriptor",
         [](wmi_output_t& b) {
             descriptor(b, 54, kName, "NOPE\n");
             // 58 is byte 4 of the descriptor at 54; with it nonzero the block does not count,
             // although tag and text are in place.
             b.out[58] = 1;
         },
         false, "untouched"},
    };
    for (const Case& c : cases) {
        wmi_output_t b{};
        c.fill(b);
        std::string text = "untouched";
        EXPECT_EQ(monitorDescriptor(b, kName, text), c.found) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

// The four bytes are read lowest first: 0x78, 0x56, 0x34, 0x12 form 0x12345678, which is
// 305419896. Four times 0xFF must give 4294967295, so the value has to be unsigned.
TEST(Decoders, SerialFromBytes12To15OrItsDescriptor) {
    EXPECT_EQ(edidSerialNumber(block({{12, 0x01}})), "1");
    EXPECT_EQ(edidSerialNumber(block({{12, 0xFF}, {13, 0xFF}, {14, 0xFF}, {15, 0xFF}})), "4294967295");
    EXPECT_EQ(edidSerialNumber(block({{12, 0x78}, {13, 0x56}, {14, 0x34}, {15, 0x12}})), "305419896");
    // With both present, the text of the serial descriptor wins over the number 1 in the bytes.
    wmi_output_t b = block({{12, 0x01}});
    descriptor(b, 90, kSerial, "SN-0042\n");
    EXPECT_EQ(edidSerialNumber(b), "SN-0042");
}

// Bytes 8 and 9 form one number, high byte first, holding three groups of five bits, where 1 is A.
// 0x10AC splits into 4, 5 and 12, which are D, E and L; zero groups give the character before A,
// "@".
TEST(Decoders, ManufacturerLetters) {
    EXPECT_EQ(edidManufacturerId(block({{8, 0x04}, {9, 0x21}})), "AAA");
    EXPECT_EQ(edidManufacturerId(block({})), "@@@");
    EXPECT_EQ(edidManufacturerId(block({{8, 0x10}, {9, 0xAC}})), "DEL");
}

// The name field keeps its outer spaces while the text shows it trimmed. What follows the line
// feed in the descriptor belongs to neither.
TEST(Decoders, ReadableEdidTrimsTheNameAndEndsWithoutLineFeed) {
    wmi_output_t b = block({{8, 0x04}, {9, 0x21}, {12, 0x07}});
    descriptor(b, 72, kName, "  PANEL 7 \n   ");
    const ReadableEdid r = readableEdid(b);
    EXPECT_TRUE(r.nameFound);
    EXPECT_EQ(r.name, "  PANEL 7 ");
    EXPECT_EQ(r.text, "Product Name    : PANEL 7\nSerial Number    : 7\nManufacturer ID    : AAA");
}

TEST(Decoders, EdidWithoutNameIsXXAndSaysSo) {
    LogCapture log;
    hdmicec::HDMICECController controller;
    QStringList texts;
    QObject::connect(&controller, &HDMICECController::notifyHumanReadableEDID, [&](QString t) { texts << t; });
    // Bytes 8 and 9 are zero, hence "@@@"; with no descriptor present, the serial comes from byte
    // 12.
    controller.getEDIDInfo(block({{12, 0x01}}));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "Product Name    : XX\nSerial Number    : 1\nManufacturer ID    : @@@");
    EXPECT_EQ(log.lines(), (QStringList{
                               "Get Monitor Descriptor Data is returned as 0, default name to XX to manufacture name",
                               "Product Name : XX", "Serial Number : 1"}));

    // An empty name is a name: no XX, no line about it.
    log.clear();
    // Emptied so that index 0 below is the second result and not the first one again.
    texts.clear();
    wmi_output_t named = block({});
    // The descriptor is found but its text ends at once, so the name is empty and the XX fallback
    // must not apply.
    descriptor(named, 54, kName, "\n");
    controller.getEDIDInfo(named);
    EXPECT_EQ(texts.value(0), "Product Name    : \nSerial Number    : 0\nManufacturer ID    : @@@");
    EXPECT_EQ(log.lines(), (QStringList{"Product Name : ", "Serial Number : 0"}));
}

}  // namespace
