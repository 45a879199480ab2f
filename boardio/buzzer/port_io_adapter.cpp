/*
 * Reaches the buzzer's hardware through platform::host(), by port bytes and by 32-bit words of
 * physical memory. Initialize has to succeed before the port methods are used, while the Mmio
 * methods do not depend on it. The byte forms are built on the word forms, so every register
 * access covers a whole aligned word.
 */
#include "buzzer/port_io_adapter.h"

#include "platform/host.h"
#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* kTag = PORTIO_ADAPTER_LOG_TAG;

}  // namespace

bool PortIoAdapter::Initialize() {
    auto& h = platform::host();
    // Linux grants these rights to the calling thread, so the thread that touches the ports should
    // be the one to ask.
    if (h.ioperm(0x42, 2, 1) != 0 || h.ioperm(0x61, 1, 1) != 0) {
        Log_Error(kTag, "iopl failed: may need to run as root or give the process the CAP_SYS_RAWIO capability.");
        Log_Error(kTag, "On non-x86 architectures, this operation probably isn't possible.");
        return false;
    }
    return true;
}

void PortIoAdapter::UnInitialize() {}

unsigned char PortIoAdapter::InPortB(unsigned short port) { return platform::host().inb(port); }

bool PortIoAdapter::OutPortB(unsigned short port, unsigned char value) {
    platform::host().outb(value, port);
    return true;
}

bool PortIoAdapter::MmioGetB(unsigned long address, unsigned char* value) {
    unsigned int word = 0;
    if (!MmioGetDW(address, &word)) return false;
    *value = static_cast<unsigned char>(word & 0xff);
    return true;
}

bool PortIoAdapter::MmioSetB(unsigned long address, unsigned char value) {
    unsigned int word = 0;
    if (!MmioGetDW(address, &word)) return false;
    // Puts the byte into the word just read: 0x11223344 with value 0x55 becomes 0x11223355.
    return MmioSetDW(address, (word & 0xffffff00u) | value);
}

bool PortIoAdapter::MmioGetDW(unsigned long address, unsigned int* value) {
    uint32_t v = 0;
    if (platform::host().physRead32(address & ~3ul, &v) != 0) return false;
    *value = v;
    return true;
}

bool PortIoAdapter::MmioSetDW(unsigned long address, unsigned int value) {
    return platform::host().physWrite32(address & ~3ul, value) == 0;
}

}  // namespace boardio
