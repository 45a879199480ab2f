// The board's identity texts from the kernel's DMI attributes.
#pragma once

namespace boardio {

// Kinds: 1 vendor, 2 board name, 3 board version, 4 serial number, 5
// firmware version; 6 and 7 have no source. On entry *length is the
// buffer's capacity; on return the size the text needs with its terminating
// zero. 1 copied; -3 buffer too small (nothing copied); -2 kinds 6 and 7
// (*length 0); 0 a kind outside 1..7 (*length untouched); -1 no length.
int BoardStrGetData(int kind, char* buffer, unsigned int* length);

// Readers: at most 100 bytes of the attribute into a 101-byte buffer; 1
// when read (a missing or unreadable attribute reads as empty), -2 for the
// kinds without a source.
int BoardStrGetManufacturer(char* text);
int BoardStrGetName(char* text);
int BoardStrGetRevision(char* text);
int BoardStrGetSerialNumber(char* text);
int BoardStrGetBiosRevision(char* text);
int BoardStrGetHwRevision(char* text);
int BoardStrGetPlatformType(char* text);

}  // namespace boardio
