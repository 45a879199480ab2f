/*
 * Turns the raw bytes of a result block into addresses, pin numbers, port lists and EDID text.
 * Each function works from its arguments alone and keeps nothing between calls. The EDID parts
 * meet in readableEdid, which searches the descriptors for the name and, through edidSerialNumber,
 * searches them again for the serial before falling back to the numeric one.
 */
#include "wmi_decoders.h"

#include <cstring>

#include "common/edid_manufacturer.h"

namespace hdmicec {
namespace {
constexpr int kDescriptorOffsets[] = {54, 72, 90, 108};
constexpr int kDescriptorTextBytes = 13;
constexpr unsigned char kNameTag = 0xFC;
constexpr unsigned char kSerialTag = 0xFF;

int highNibble(unsigned char b) { return b >> 4; }
int lowNibble(unsigned char b) { return b & 0x0F; }
}  // namespace

QString physicalAddressText(const wmi_output_t& data) {
    const unsigned char high = data.out[1];
    const unsigned char low = data.out[2];
    return QStringLiteral("%1.%2.%3.%4")
        .arg(highNibble(high))
        .arg(lowNibble(high))
        .arg(highNibble(low))
        .arg(lowNibble(low));
}

int logicalAddress(const wmi_output_t& data) { return data.out[3]; }

HpdPins hpdPins(const wmi_output_t& data) { return {highNibble(data.out[1]), lowNibble(data.out[1])}; }

// The range check comes first, so the shift stays within 0..7. For n = 0x05 and k = 3, 5 >> 2 is
// 1: set.
bool isKthBitSet(unsigned char n, int k) { return k >= 1 && k <= 8 && (n >> (k - 1)) & 1; }

QList<int> portsFromBitmap(unsigned char bitmap) {
    QList<int> ports;
    for (int port = 1; port <= 7; ++port) {
        if (isKthBitSet(bitmap, port)) ports.append(port);
    }
    return ports;
}

bool monitorDescriptor(const wmi_output_t& edid, unsigned char tag, std::string& text) {
    for (int offset : kDescriptorOffsets) {
        const unsigned char* d = edid.out + offset;
        // A detailed timing starts with a non-zero pixel clock, so it is skipped even if its
        // fourth byte happens to equal the tag.
        if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[4] != 0 || d[3] != tag) continue;
        // The extra zero byte ends the string when all 13 bytes are text.
        char buffer[kDescriptorTextBytes + 1] = {};
        for (int i = 0; i < kDescriptorTextBytes && d[5 + i] != 0x0A; ++i) buffer[i] = static_cast<char>(d[5 + i]);
        text.assign(buffer, std::strlen(buffer));
        return true;
    }
    return false;
}

QString edidSerialNumber(const wmi_output_t& edid) {
    std::string serial;
    // A serial descriptor with empty text still counts as found: the result is then empty, not the
    // number.
    if (monitorDescriptor(edid, kSerialTag, serial)) return QString::fromStdString(serial);
    quint32 number = 0;
    // Starts at byte 15, so byte 12 ends up lowest: 01 02 00 00 gives 0x0201, shown as 513.
    for (int i = 3; i >= 0; --i) number = number << 8 | edid.out[12 + i];
    return QString::number(number);
}

QString edidManufacturerId(const wmi_output_t& edid) {
    return QString::fromLatin1(edidManufacturer(edid.out, sizeof edid.out));
}

ReadableEdid readableEdid(const wmi_output_t& edid) {
    ReadableEdid r;
    std::string name;
    r.nameFound = monitorDescriptor(edid, kNameTag, name);
    r.name = r.nameFound ? QString::fromStdString(name) : QStringLiteral("XX");
    r.serial = edidSerialNumber(edid);
    r.manufacturer = edidManufacturerId(edid);
    r.text = QString::fromLatin1(kEdidNameLabel) + r.name.trimmed() + QStringLiteral("\n") +
             QStringLiteral("Serial Number    : ") + r.serial + QStringLiteral("\n") +
             QStringLiteral("Manufacturer ID    : ") + r.manufacturer;
    return r;
}

}  // namespace hdmicec
