/*
 * Decodes the three-letter maker code in EDID bytes 8 and 9, five bits a letter: 0x0443 gives
 * "ABC"; short input, empty.
 */
#include "common/edid_manufacturer.h"

QByteArray edidManufacturer(const unsigned char* edid, std::size_t size) {
    if (!edid || size < 10) return {};
    const unsigned word = static_cast<unsigned>(edid[8]) << 8 | edid[9];
    QByteArray name(3, '\0');
    name[0] = static_cast<char>(0x40 + ((word >> 10) & 0x1F));
    name[1] = static_cast<char>(0x40 + ((word >> 5) & 0x1F));
    name[2] = static_cast<char>(0x40 + (word & 0x1F));
    return name;
}
