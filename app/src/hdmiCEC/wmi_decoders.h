// What panelapp reads out of a WMI result block, as plain functions of the
// block: CEC addresses, hot-plug pins, port bitmaps and the EDID's name,
// serial number and maker. Byte 0 (the driver's status) is never looked at.
#pragma once

#include <QList>
#include <QString>
#include <string>

#include "common/wmi_blocks.h"

namespace hdmicec {

// The CEC physical address of a 201 result (bytes 1 and 2) as four decimal
// nibbles joined by ".": 0x10 0x00 reads "1.0.0.0".
QString physicalAddressText(const wmi_output_t& data);
// The CEC logical address of a 201 result (byte 3, unchanged).
int logicalAddress(const wmi_output_t& data);

// The hot-plug-detect pins of a 203 result: byte 1, in = high nibble.
struct HpdPins {
    int in = 0;
    int out = 0;
};
HpdPins hpdPins(const wmi_output_t& data);

// Bit k-1 of n (k = 1..8).
bool isKthBitSet(unsigned char n, int k);
// Ports 1..7 whose bit (port - 1) is set, ascending; bit 7 is not a port.
QList<int> portsFromBitmap(unsigned char bitmap);

// The text of the first of the four EDID display descriptors (bytes 54, 72,
// 90, 108) tagged `tag`: at most 13 bytes, ended by a line feed or a NUL.
// False, and `text` untouched, when no descriptor carries the tag.
bool monitorDescriptor(const wmi_output_t& edid, unsigned char tag, std::string& text);

// The serial number descriptor (0xFF), else the 32-bit serial of bytes
// 12..15 (least significant first) in decimal.
QString edidSerialNumber(const wmi_output_t& edid);
// The maker's three letters of bytes 8 and 9.
QString edidManufacturerId(const wmi_output_t& edid);

// The readable EDID's first line starts with this.
inline constexpr char kEdidNameLabel[] = "Product Name    : ";

// The readable EDID of a 202 result, with the parts it was made of.
struct ReadableEdid {
    bool nameFound = false;  // false: no name descriptor, the name is "XX"
    QString name;            // untrimmed
    QString serial;
    QString manufacturer;
    QString text;  // the three lines shown, without a final line feed
};
ReadableEdid readableEdid(const wmi_output_t& edid);

}  // namespace hdmicec
