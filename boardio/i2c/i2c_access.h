// The board's I2C buses through the i2c-dev nodes ("/dev/i2c/N", else
// "/dev/i2c-N"): the largest transfer, probing an address, a command-based
// transfer that falls back to SMBus transactions on adapters without plain
// I2C, and a raw write-then-read transfer. The exports run them under the
// board lock; each opens the node and closes it before returning.
#pragma once

#include <cstdint>

namespace boardio {

inline constexpr int kI2cMaxBus = 65535;
// An I2C message carries at most this many bytes (16-bit length).
inline constexpr unsigned int kI2cMaxMessageLength = 0xffff;
inline constexpr unsigned int kI2cBusCapLength = 512;

// 1 and 512 when the node opens; -2 when it does not; -1 bus above 65535.
int I2cGetBusCap(int bus, unsigned int* maxLength);
// 1 the device answers a receive-byte, 0 it does not, -2 node not opened or
// address not taken, -1 bus above 65535.
int I2cProbeDevice(int bus, unsigned int address);
// Counts are one more than the bytes moved (0 and 1 mean none); the first
// commandCount (1 or 2) bytes of the write buffer form a register number.
// 1 done, 0 a transaction failed or nothing to do, -1 set-up failed or (on
// an SMBus adapter) a write count too small for the command bytes; on a
// plain I2C adapter the result of I2cAccessRaw. The read buffer takes the
// bytes read and nothing behind them.
int I2cAccess(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
              unsigned int commandCount, unsigned int readCount, unsigned char* readBuffer);
// Exact counts: one write message (sent also when empty), then a read
// message when readCount is not 0. 1 all went through, 0 the transfer
// failed, -1 set-up failed or a count above 65535 bytes.
int I2cAccessRaw(int bus, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
                 unsigned int readCount, unsigned char* readBuffer);

// One I2C_RDWR request on an open node: the number of messages the kernel
// carried out, or -1 with errno set.
int i2c_access(int fd, unsigned int address, unsigned int writeCount, unsigned char* writeBuffer,
               unsigned int readCount, unsigned char* readBuffer);

namespace i2cdev {
// Opens the bus's node read-write: a descriptor, or -1 with errno set.
int openBus(int bus);
// I2C_SLAVE or I2C_SLAVE_FORCE with the address: 0, or -1 with errno set.
int setAddress(int fd, unsigned int address, bool force);
}  // namespace i2cdev

}  // namespace boardio
