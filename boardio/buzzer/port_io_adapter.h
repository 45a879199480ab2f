// x86 I/O ports and physical-memory registers for the buzzer.
#pragma once

#include <cstdint>

namespace boardio {

class PortIoAdapter {
public:
    // Asks for the ports the speaker uses (timer channel 2 and its control
    // word at 0x42-0x43, system control port 0x61) rather than every port.
    static bool Initialize();
    static void UnInitialize();
    static unsigned char InPortB(unsigned short port);
    static bool OutPortB(unsigned short port, unsigned char value);
    // The 32-bit word at a physical address through "/dev/mem"; the byte
    // forms touch its low byte and keep the other 24 bits. False when the
    // memory cannot be reached.
    static bool MmioGetB(unsigned long address, unsigned char* value);
    static bool MmioSetB(unsigned long address, unsigned char value);
    static bool MmioGetDW(unsigned long address, unsigned int* value);
    static bool MmioSetDW(unsigned long address, unsigned int value);
};

}  // namespace boardio
