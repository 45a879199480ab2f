/*
 * Keeps emulated I2C buses as files below the board's state folder. A bus folder holds "funcs" and
 * "log", and each device has a folder with "regs", "pointer" and perhaps "driver"; the presence of
 * a file is itself the state. Nothing is cached, so each call works on what the files hold at that
 * moment. Setup calls create the files, transfers go through Device and move its pointer, and the
 * inspection calls read or set registers without moving it. An adapter has to be added before its
 * devices.
 */
#include "i2c_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "emu/i2c_bus.h"

namespace emu::i2c {
namespace detail {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string hexAddress(unsigned address) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02x", address);
    return buf;
}

// Address 0x50 on bus 1 gives "<state folder>/i2c/1/dev-0x50".
std::string deviceDir(const Board& board, int bus, unsigned address) {
    return busDir(board, bus) + "/dev-" + hexAddress(address);
}

}  // namespace

std::string busDir(const Board& board, int bus) { return board.stateDir() + "/i2c/" + std::to_string(bus); }

// The "funcs" file marks a bus as present, so a bare bus folder does not count.
bool busExists(const Board& board, int bus) {
    struct stat st {};
    return ::stat((busDir(board, bus) + "/funcs").c_str(), &st) == 0;
}

// The bus must exist: a missing file reads as empty text, on which stoul throws.
unsigned long funcs(const Board& board, int bus) {
    return std::stoul(slurp(busDir(board, bus) + "/funcs"), nullptr, 16);
}

// A device counts as present once it has "regs". A folder made by setKernelDriver alone therefore
// still answers as absent.
std::optional<Device> Device::find(const Board& board, int bus, unsigned address) {
    std::string dir = deviceDir(board, bus, address);
    struct stat st {};
    if (::stat((dir + "/regs").c_str(), &st) != 0) return std::nullopt;
    return Device(dir);
}

bool Device::ownedByDriver() const {
    struct stat st {};
    return ::stat((dir_ + "/driver").c_str(), &st) == 0;
}

size_t Device::size() const {
    struct stat st {};
    if (::stat((dir_ + "/regs").c_str(), &st) != 0) return 0;
    return static_cast<size_t>(st.st_size);
}

// The width of a register number is not stored but follows from the file size: 256 bytes means one
// byte, 65536 means two.
int Device::registerBytes() const { return size() > 256 ? 2 : 1; }

// A missing or empty file counts as pointer 0.
unsigned Device::pointer() const {
    std::string t = slurp(dir_ + "/pointer");
    return t.empty() ? 0u : static_cast<unsigned>(std::stoul(t));
}

// Wraps at the end of the registers: with 256 of them, 256 is stored as 0. The register file must
// not be empty, since its size is the divisor.
void Device::setPointer(unsigned p) const { std::ofstream(dir_ + "/pointer") << p % size() << "\n"; }

// Reads without touching the pointer. Bytes that cannot be read stay 0, so the result always has
// the requested length.
std::vector<uint8_t> Device::load(unsigned from, size_t count) const {
    std::vector<uint8_t> out(count, 0);
    int fd = ::open((dir_ + "/regs").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    size_t n = size();
    for (size_t i = 0; i < count; ++i) {
        // The wrap is applied to each byte: two bytes from 255 in a 256-byte device are registers
        // 255 and 0.
        ssize_t r = ::pread(fd, &out[i], 1, static_cast<off_t>((from + i) % n));
        (void)r;
    }
    ::close(fd);
    return out;
}

// Wraps in the same way as load. More bytes than registers overwrite the first ones, and the
// pointer stays put.
void Device::store(unsigned from, const std::vector<uint8_t>& bytes) const {
    int fd = ::open((dir_ + "/regs").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    size_t n = size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        ssize_t w = ::pwrite(fd, &bytes[i], 1, static_cast<off_t>((from + i) % n));
        (void)w;
    }
    ::close(fd);
}

// The leading bytes set the pointer and the rest is stored from there. With two-byte numbers, 01
// 20 aa stores 0xaa at 0x0120 and leaves the pointer at 0x0121. An empty write changes nothing.
void Device::write(const uint8_t* bytes, size_t count) const {
    if (count == 0) return;
    size_t used = 0;
    unsigned p = 0;
    if (registerBytes() == 2) {
        p = static_cast<unsigned>(bytes[0]) << 8;
        // A lone byte is the high half with a low half of zero, so nothing past the given buffer
        // is read.
        if (count >= 2) p |= bytes[1];
        used = count >= 2 ? 2 : 1;
    } else {
        p = bytes[0];
        used = 1;
    }
    std::vector<uint8_t> data(bytes + used, bytes + count);
    store(p, data);
    // Moves past the stored bytes, so a following read continues there. With no data the pointer
    // rests on the register just named.
    setPointer(static_cast<unsigned>(p + data.size()));
}

void Device::read(uint8_t* bytes, size_t count) const {
    unsigned p = pointer();
    auto data = load(p, count);
    std::copy(data.begin(), data.end(), bytes);
    // Advancing by the count makes repeated reads walk through the registers.
    setPointer(static_cast<unsigned>(p + count));
}

void appendLog(const Board& board, int bus, const std::string& line) {
    std::ofstream(busDir(board, bus) + "/log", std::ios::app) << line << "\n";
}

}  // namespace detail

using detail::busDir;

// Adds a bus or resets it: "funcs" is rewritten and the log emptied, but device folders already
// there are kept.
void addAdapter(const Board& board, int bus, unsigned long funcs, const std::string& name) {
    std::filesystem::create_directories(busDir(board, bus));
    char buf[32];
    // Written as bare hex digits, which funcs() parses with base 16.
    std::snprintf(buf, sizeof buf, "%lx\n", funcs);
    std::ofstream(busDir(board, bus) + "/funcs") << buf;
    std::ofstream(busDir(board, bus) + "/log", std::ios::trunc);
    std::string n = std::to_string(bus);
    // What the kernel shows: the character node and the adapter's sysfs entry.
    board.writeFile("/dev/i2c-" + n, "");
    board.writeFile("/sys/devices/pci0000:00/i2c-" + n + "/name", name + "\n");
    board.symlink("/sys/devices/pci0000:00/i2c-" + n, "/sys/bus/i2c/devices/i2c-" + n);
    // The i2c-dev class entry of the node, with the adapter's name again.
    board.writeFile("/sys/devices/pci0000:00/i2c-" + n + "/i2c-dev/i2c-" + n + "/name", name + "\n");
    board.symlink("/sys/devices/pci0000:00/i2c-" + n + "/i2c-dev/i2c-" + n, "/sys/class/i2c-dev/i2c-" + n);
}

void addDevice(const Board& board, int bus, unsigned address, int registerBytes, const std::vector<uint8_t>& initial) {
    if (!detail::busExists(board, bus)) throw std::runtime_error("boardemu: no i2c adapter " + std::to_string(bus));
    std::string dir = detail::deviceDir(board, bus, address);
    std::filesystem::create_directories(dir);
    // Any width other than 2 gives 256 registers. Those beyond the initial values are 0, and
    // initial values beyond the end are dropped.
    std::string regs(registerBytes == 2 ? 65536 : 256, '\0');
    for (size_t i = 0; i < initial.size() && i < regs.size(); ++i) regs[i] = static_cast<char>(initial[i]);
    std::ofstream(dir + "/regs", std::ios::binary | std::ios::trunc) << regs;
    std::ofstream(dir + "/pointer") << "0\n";
}

// Marks the address as claimed, which makes a plain I2C_SLAVE fail with EBUSY, and adds the
// matching sysfs entries. It needs neither the adapter nor the device to exist.
void setKernelDriver(const Board& board, int bus, unsigned address, const std::string& driver) {
    std::string dir = detail::deviceDir(board, bus, address);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/driver") << driver << "\n";
    char client[32];
    // The client name has four hex digits: address 0x50 on bus 1 gives "1-0050".
    std::snprintf(client, sizeof client, "%d-%04x", bus, address);
    board.mkdirs(std::string("/sys/bus/i2c/drivers/") + driver);
    board.writeFile(std::string("/sys/devices/pci0000:00/i2c-") + std::to_string(bus) + "/" + client + "/name",
                    driver + "\n");
    board.symlink(std::string("/sys/bus/i2c/drivers/") + driver,
                  std::string("/sys/devices/pci0000:00/i2c-") + std::to_string(bus) + "/" + client + "/driver");
}

// Looks at registers from outside the bus: neither the pointer nor the log changes, unlike a read
// through the device node.
std::vector<uint8_t> registers(const Board& board, int bus, unsigned address, unsigned from, size_t count) {
    auto d = detail::Device::find(board, bus, address);
    if (!d) throw std::runtime_error("boardemu: no i2c device there");
    return d->load(from, count);
}

void setRegisters(const Board& board, int bus, unsigned address, unsigned from, const std::vector<uint8_t>& bytes) {
    auto d = detail::Device::find(board, bus, address);
    if (!d) throw std::runtime_error("boardemu: no i2c device there");
    d->store(from, bytes);
}

unsigned registerPointer(const Board& board, int bus, unsigned address) {
    auto d = detail::Device::find(board, bus, address);
    if (!d) throw std::runtime_error("boardemu: no i2c device there");
    return d->pointer();
}

// One entry per logged transfer, oldest first; a missing log gives an empty list.
std::vector<std::string> transactions(const Board& board, int bus) {
    std::vector<std::string> out;
    std::ifstream in(busDir(board, bus) + "/log");
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Opening with trunc is enough to empty the log, and nothing needs to be written.
void clearTransactions(const Board& board, int bus) { std::ofstream(busDir(board, bus) + "/log", std::ios::trunc); }

}  // namespace emu::i2c
