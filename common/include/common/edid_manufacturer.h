// The display maker's three-letter id from an EDID base block (the service's
// display records and panelapp's readable EDID both show it).
#pragma once

#include <QByteArray>
#include <cstddef>

// Bytes 8 and 9, big-endian: three 5-bit codes, each letter 0x40 plus its
// code ("EMU"). Empty for a block shorter than 10 bytes.
QByteArray edidManufacturer(const unsigned char* edid, std::size_t size);
