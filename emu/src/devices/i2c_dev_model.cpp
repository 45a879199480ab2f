// The i2c-dev character device of an emulated adapter: address selection,
// functionality, I2C_RDWR messages and SMBus transactions, answered by the
// register-file devices of the bus.
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "i2c_state.h"
#include "models.h"

namespace emu {
namespace {

using i2c::detail::Device;

// Keeps the low byte only, so the text always fits the buffer; 0x150 is shown as "0x50".
std::string hex2(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02x", v & 0xffu);
    return b;
}
std::string hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%04x", v & 0xffffu);
    return b;
}
// Two digits per byte with single spaces between, so the bytes 1 and 171 give "01 ab". No bytes
// give an empty string.
std::string bytesText(const uint8_t* bytes, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

// One open file of a bus node. The selected address belongs to this file alone, while registers,
// pointers and the log live in the bus state and are shared with other opens of the same bus.
// Calls follow the ioctl convention: -1 with errno set on failure.
class I2cDevFile final : public DeviceFile {
public:
    I2cDevFile(Board board, int bus) : board_(std::move(board)), bus_(bus) {}

    int ioctl(unsigned long request, void* arg) override {
        switch (request) {
            case I2C_SLAVE:
            case I2C_SLAVE_FORCE:
                // For these two requests the argument is the address itself, not a pointer to it.
                return selectAddress(reinterpret_cast<unsigned long>(arg), request == I2C_SLAVE_FORCE);
            case I2C_FUNCS:
                if (!arg) return fail(EFAULT);
                *static_cast<unsigned long*>(arg) = i2c::detail::funcs(board_, bus_);
                return 0;
            case I2C_RDWR:
                return rdwr(static_cast<i2c_rdwr_ioctl_data*>(arg));
            case I2C_SMBUS:
                return smbus(static_cast<i2c_smbus_ioctl_data*>(arg));
            default:
                return fail(ENOTTY);
        }
    }

private:
    static int fail(int e) {
        errno = e;
        return -1;
    }

    std::string prefix(const char* kind, unsigned address) const { return std::string(kind) + " " + hex2(address); }

    // Takes 7-bit addresses, 0 to 0x7f. An address with no device is accepted here, and the
    // missing device shows up as ENXIO at the first transfer. One claimed by a kernel driver gives
    // EBUSY unless the forced request is used; a refusal keeps the earlier address.
    int selectAddress(unsigned long address, bool force) {
        if (address > 0x7f) return fail(EINVAL);
        auto dev = Device::find(board_, bus_, static_cast<unsigned>(address));
        if (!force && dev && dev->ownedByDriver()) return fail(EBUSY);
        address_ = static_cast<unsigned>(address);
        return 0;
    }

    // Runs the messages in order and returns their count. Each message carries its own address, so
    // the one chosen by selectAddress plays no part. Counts and lengths are all checked before the
    // first message runs, but a nack in the middle leaves the earlier messages applied and logged.
    int rdwr(i2c_rdwr_ioctl_data* req) {
        if (!req || !req->msgs) return fail(EFAULT);
        if (!(i2c::detail::funcs(board_, bus_) & I2C_FUNC_I2C)) return fail(EOPNOTSUPP);
        if (req->nmsgs > I2C_RDWR_IOCTL_MAX_MSGS) return fail(EINVAL);
        for (unsigned i = 0; i < req->nmsgs; ++i)
            if (req->msgs[i].len > 8192) return fail(EINVAL);
        for (unsigned i = 0; i < req->nmsgs; ++i) {
            i2c_msg& m = req->msgs[i];
            // The register pointer is stored with the device, which is what joins a write to the
            // read after it: writing 10 and then reading 2 bytes returns registers 0x10 and 0x11.
            auto dev = Device::find(board_, bus_, m.addr);
            bool reading = m.flags & I2C_M_RD;
            std::string line = prefix("i2c", m.addr);
            if (reading) {
                line += " read ";
                line += std::to_string(m.len);
            } else {
                line += " write";
            }
            if (!reading && m.len) {
                line += ' ';
                line += bytesText(m.buf, m.len);
            }
            // An absent device is logged with the bytes that were meant for it, and the remaining
            // messages are not run.
            if (!dev) {
                i2c::detail::appendLog(board_, bus_, line + " -> nack");
                return fail(ENXIO);
            }
            if (reading) {
                dev->read(m.buf, m.len);
                line += " -> " + bytesText(m.buf, m.len);
            } else {
                dev->write(m.buf, m.len);
            }
            i2c::detail::appendLog(board_, bus_, line);
        }
        return static_cast<int>(req->nmsgs);
    }

    // Turns an SMBus transaction into plain writes and reads on the device. The order is fixed:
    // size known, function offered by the adapter, data pointer present, device present. Only the
    // last failure leaves a line in the log.
    int smbus(i2c_smbus_ioctl_data* req) {
        if (!req) return fail(EFAULT);
        const bool reading = req->read_write == I2C_SMBUS_READ;
        unsigned long need = 0;
        // Picks the single functionality bit for this size and direction, so an adapter can offer
        // byte reads and still refuse byte writes.
        switch (req->size) {
            case I2C_SMBUS_QUICK:
                need = I2C_FUNC_SMBUS_QUICK;
                break;
            case I2C_SMBUS_BYTE:
                need = reading ? I2C_FUNC_SMBUS_READ_BYTE : I2C_FUNC_SMBUS_WRITE_BYTE;
                break;
            case I2C_SMBUS_BYTE_DATA:
                need = reading ? I2C_FUNC_SMBUS_READ_BYTE_DATA : I2C_FUNC_SMBUS_WRITE_BYTE_DATA;
                break;
            case I2C_SMBUS_WORD_DATA:
                need = reading ? I2C_FUNC_SMBUS_READ_WORD_DATA : I2C_FUNC_SMBUS_WRITE_WORD_DATA;
                break;
            default:
                return fail(EOPNOTSUPP);
        }
        if (!(i2c::detail::funcs(board_, bus_) & need)) return fail(EOPNOTSUPP);
        // A quick command has no data, and a sent byte travels in the command field, so these two
        // may come with a null data pointer.
        if (req->size != I2C_SMBUS_QUICK && !(req->size == I2C_SMBUS_BYTE && !reading) && !req->data)
            return fail(EFAULT);

        auto dev = Device::find(board_, bus_, address_);
        std::string line = prefix("smbus", address_);
        // For a sent byte this is the payload; for the data transactions it is the register
        // number.
        uint8_t cmd = req->command;
        i2c_smbus_data* d = req->data;
        switch (req->size) {
            case I2C_SMBUS_QUICK:
                line += reading ? " quick read" : " quick write";
                break;
            case I2C_SMBUS_BYTE:
                if (reading) {
                    line += " receive_byte";
                    if (dev) {
                        // No register is named, so the byte comes from wherever the last transfer
                        // left the pointer, and the pointer moves on by one.
                        dev->read(&d->byte, 1);
                        line += " -> " + hex2(d->byte);
                    }
                } else {
                    line += " send_byte " + hex2(cmd);
                    if (dev) dev->write(&cmd, 1);
                }
                break;
            case I2C_SMBUS_BYTE_DATA:
                if (reading) {
                    line += " read_byte_data " + hex2(cmd);
                    if (dev) {
                        // The register number is written first to set the pointer the read starts
                        // from. On a device with two-byte register numbers a lone byte is the high
                        // half, so command 0x12 reads from 0x1200.
                        dev->write(&cmd, 1);
                        dev->read(&d->byte, 1);
                        line += " -> " + hex2(d->byte);
                    }
                } else {
                    line += " write_byte_data " + hex2(cmd) + " " + hex2(d->byte);
                    if (dev) {
                        // On a device with two-byte register numbers both bytes are taken as the
                        // pointer, and nothing is stored.
                        uint8_t b[2] = {cmd, d->byte};
                        dev->write(b, 2);
                    }
                }
                break;
            case I2C_SMBUS_WORD_DATA:
                if (reading) {
                    line += " read_word_data " + hex2(cmd);
                    if (dev) {
                        uint8_t b[2];
                        dev->write(&cmd, 1);
                        dev->read(b, 2);
                        // SMBus words travel low byte first: registers holding 0x34 and 0x12 give
                        // 0x1234.
                        d->word = static_cast<uint16_t>(b[0] | (b[1] << 8));
                        line += " -> " + hex4(d->word);
                    }
                } else {
                    line += " write_word_data " + hex2(cmd) + " " + hex4(d->word);
                    if (dev) {
                        // The low byte goes out first, matching the read above, so a word written
                        // to a register reads back unchanged.
                        uint8_t b[3] = {cmd, static_cast<uint8_t>(d->word & 0xff), static_cast<uint8_t>(d->word >> 8)};
                        dev->write(b, 3);
                    }
                }
                break;
        }
        // Without a device the caller's data is untouched, and the line logged so far is closed
        // with the nack.
        if (!dev) {
            i2c::detail::appendLog(board_, bus_, line + " -> nack");
            return fail(ENXIO);
        }
        i2c::detail::appendLog(board_, bus_, line);
        return 0;
    }

    Board board_;
    int bus_;
    unsigned address_ = 0;  // i2c-dev starts without a slave address
};

// "/dev/i2c-N" -> N, or -1.
int busOf(const std::string& path) {
    const std::string prefix = "/dev/i2c-";
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        // The bound is tested before multiplying, so the largest result is 1000009 and an int
        // cannot overflow. A further digit after that gives -1.
        if (path[i] < '0' || path[i] > '9' || n > 100000) return -1;
        n = n * 10 + (path[i] - '0');
    }
    return n;
}

class I2cDevModel final : public DeviceModel {
public:
    // A node is served only while its adapter exists in the bus state; other paths are left to
    // other models. The open below relies on this check and does not repeat it.
    bool handles(const Board& board, const std::string& hostPath) const override {
        int bus = busOf(hostPath);
        return bus >= 0 && i2c::detail::busExists(board, bus);
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int, int*) override {
        return std::make_unique<I2cDevFile>(board, busOf(hostPath));
    }
};

}  // namespace

std::unique_ptr<DeviceModel> makeI2cDevModel() { return std::make_unique<I2cDevModel>(); }

}  // namespace emu
