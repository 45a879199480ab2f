/*
 * Checks what emulated boards, built from named profiles, answer through the platform layer for
 * hwmon sysfs files, I2C buses and a DisplayPort AUX node. Once a ScopedBoard exists,
 * platform::host() calls on ordinary device paths land on it, so it has to be built before a path
 * is opened. The I2C and AUX tests then look from the other side, through emu::i2c and emu::dpaux,
 * at stored registers and logged transactions. Log comparisons are exact, so one more transaction
 * in a test changes the expected list.
 */
#include "emu/sensor_boards.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cstdint>

#include "board_fixture.h"
#include "emu/dp_aux.h"
#include "emu/i2c_bus.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/i2c.h"

namespace {

using emu::testing::ScopedBoard;
namespace boards = emu::boards;

// A file that cannot be read yields "<missing>", so a failed comparison prints that word and the
// test goes on to its next check.
std::string text(const std::string& hostPath) { return platform::readFile(hostPath).value_or("<missing>"); }

TEST(SensorBoards, HwmonClassEntriesAreLinksToDeviceFolders) {
    ScopedBoard b("mixed");
    auto link = platform::host().readlink("/sys/class/hwmon/hwmon3");
    ASSERT_TRUE(link);
    // The target is relative to the link's folder: two steps up from /sys/class/hwmon is /sys,
    // which gives /sys/devices/platform/it5125_hwmon/hwmon/hwmon3.
    EXPECT_EQ(*link, "../../devices/platform/it5125_hwmon/hwmon/hwmon3");
    EXPECT_EQ(text("/sys/class/hwmon/hwmon3/name"), "it5125\n");
    EXPECT_EQ(text("/sys/class/hwmon/hwmon3/temp1_input"), "31111\n");
    EXPECT_EQ(text("/sys/class/hwmon/hwmon0/name"), "acpitz\n");
    // The Super I/O driver's attributes sit in the platform device itself.
    EXPECT_EQ(text(std::string(boards::kSioDevice) + "/temp18_input"), "38123\n");
    EXPECT_EQ(text(std::string(boards::kSioDevice) + "/hwmon/hwmon2/name"), "nct61x6\n");
    EXPECT_NE(text(boards::kModelConfigPath).find("<TMP_TCPU>1</TMP_TCPU>"), std::string::npos);
}

TEST(SensorBoards, EcTypeSixHasNoFanInputs) {
    ScopedBoard six("ec6");
    EXPECT_FALSE(platform::exists("/sys/class/hwmon/hwmon3/fan1_input"));
    EXPECT_TRUE(platform::exists("/sys/class/hwmon/hwmon3/temp8_input"));
    // The second board takes over while the first is still in scope: the same hwmon3 path now
    // shows the files of ec4.
    ScopedBoard four("ec4");
    EXPECT_EQ(text("/sys/class/hwmon/hwmon3/fan5_input"), "2050\n");
}

TEST(SensorBoards, KybInputsCarryLabels) {
    ScopedBoard b("kyb");
    EXPECT_EQ(text("/sys/devices/platform/qeld_hwmon/hwmon/hwmon4/temp1_label"), "CPU Package\n");
    EXPECT_EQ(text("/sys/class/hwmon/hwmon4/temp6_input"), "255000\n");
}

// ---- I2C buses ----

class I2cBus : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so registers and log start fresh; the
    // exact log comparisons depend on that.
    ScopedBoard board_{"kyb"};
    platform::UniqueFd open(int bus) {
        return platform::UniqueFd(platform::host().open("/dev/i2c-" + std::to_string(bus), O_RDWR));
    }
    // I2C_SLAVE and I2C_SLAVE_FORCE take the address itself in the pointer argument, not a pointer
    // to it.
    static int ioctlValue(int fd, unsigned long req, unsigned long v) {
        return platform::host().ioctl(fd, req, reinterpret_cast<void*>(v));
    }
};

TEST_F(I2cBus, AddressSelectionAndFunctionality) {
    auto fd = open(0);
    ASSERT_TRUE(fd.valid());
    unsigned long funcs = 0;
    ASSERT_EQ(platform::host().ioctl(fd.get(), I2C_FUNCS, &funcs), 0);
    EXPECT_EQ(funcs, emu::i2c::kSmbusOnlyAdapter);
    errno = 0;
    // 0x50 is taken on this bus, so the plain request is refused and the forced one gets it; 0x80
    // lies past the 7-bit limit of 0x7f.
    EXPECT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x50), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(ioctlValue(fd.get(), I2C_SLAVE_FORCE, 0x50), 0);
    EXPECT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x80), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(platform::host().open("/dev/i2c-7", O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(I2cBus, SmbusTransactionsReachTheRegisterFileAndTheLog) {
    auto fd = open(0);
    ASSERT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x2e), 0);
    i2c_smbus_data d{};
    d.byte = 0x77;
    i2c_smbus_ioctl_data w{I2C_SMBUS_WRITE, 0x05, I2C_SMBUS_BYTE_DATA, &d};
    ASSERT_EQ(platform::host().ioctl(fd.get(), I2C_SMBUS, &w), 0);
    // Word data travels low byte first, so 0x005a means 0x5a in register 0 and 0x00 in register 1.
    // The read leaves the register pointer at 2, and the bare byte read below continues there with
    // 0x41.
    i2c_smbus_ioctl_data r{I2C_SMBUS_READ, 0x00, I2C_SMBUS_WORD_DATA, &d};
    ASSERT_EQ(platform::host().ioctl(fd.get(), I2C_SMBUS, &r), 0);
    EXPECT_EQ(d.word, 0x005a);
    i2c_smbus_ioctl_data rb{I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &d};
    ASSERT_EQ(platform::host().ioctl(fd.get(), I2C_SMBUS, &rb), 0);
    EXPECT_EQ(d.byte, 0x41);
    // Nothing at 0x33: the transaction is not acknowledged.
    ASSERT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x33), 0);
    EXPECT_EQ(platform::host().ioctl(fd.get(), I2C_SMBUS, &rb), -1);
    EXPECT_EQ(errno, ENXIO);
    // An SMBus controller carries no plain I2C messages.
    uint8_t buf[1] = {0};
    i2c_msg m{0x2e, 0, 1, buf};
    i2c_rdwr_ioctl_data rdwr{&m, 1};
    EXPECT_EQ(platform::host().ioctl(fd.get(), I2C_RDWR, &rdwr), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    EXPECT_EQ(emu::i2c::registers(*board_, 0, 0x2e, 5, 1), std::vector<uint8_t>{0x77});
    // The unanswered read is logged as a nack, while the refused I2C_RDWR and the address
    // selections leave no entry.
    EXPECT_EQ(
        emu::i2c::transactions(*board_, 0),
        (std::vector<std::string>{"smbus 0x2e write_byte_data 0x05 0x77", "smbus 0x2e read_word_data 0x00 -> 0x005a",
                                  "smbus 0x2e receive_byte -> 0x41", "smbus 0x33 receive_byte -> nack"}));
}

TEST_F(I2cBus, PlatformSmbusAccessIsServedByTheBoard) {
    auto fd = open(0);
    ASSERT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x2e), 0);
    i2c_smbus_data d{};
    EXPECT_EQ(platform::smbusAccess(fd.get(), I2C_SMBUS_READ, 0x02, I2C_SMBUS_BYTE_DATA, &d), 0);
    EXPECT_EQ(d.byte, 0x41);
    ASSERT_EQ(ioctlValue(fd.get(), I2C_SLAVE, 0x10), 0);
    // smbusAccess hands back the negated error code itself, unlike the raw ioctl, which gives -1
    // and sets errno.
    EXPECT_EQ(platform::smbusAccess(fd.get(), I2C_SMBUS_READ, 0, I2C_SMBUS_BYTE, &d), -ENXIO);
}

TEST_F(I2cBus, PlainMessagesWithSixteenBitRegisters) {
    auto fd = open(1);
    // Two address bytes, high byte first, then the data: 0xee goes to register 0x0001. Each
    // message names its own device, so no I2C_SLAVE call is needed, and success returns the number
    // of messages, here 2.
    uint8_t addr[3] = {0x00, 0x01, 0xee};
    uint8_t in[2] = {};
    i2c_msg msgs[2] = {{0x50, 0, 3, addr}, {0x50, I2C_M_RD, 2, in}};
    i2c_rdwr_ioctl_data rdwr{msgs, 2};
    ASSERT_EQ(platform::host().ioctl(fd.get(), I2C_RDWR, &rdwr), 2);
    EXPECT_EQ(in[0], 'b');  // stored 0xee at 0x0001, pointer moved on to 0x0002
    EXPECT_EQ(emu::i2c::registers(*board_, 1, 0x50, 0, 3), (std::vector<uint8_t>{'K', 0xee, 'b'}));
    EXPECT_EQ(emu::i2c::transactions(*board_, 1),
              (std::vector<std::string>{"i2c 0x50 write 00 01 ee", "i2c 0x50 read 2 -> 62 00"}));
}

// ---- DisplayPort AUX ----

TEST(DpAux, PlainNodeWithInjectedFaults) {
    ScopedBoard b("kyb");
    const std::string node = emu::dpaux::nodePath(0);
    {
        platform::UniqueFd fd(platform::host().open(node, O_RDWR));
        ASSERT_TRUE(fd.valid());
        ASSERT_EQ(platform::host().lseek(fd.get(), 0x722, SEEK_SET), 0x722);
        uint8_t v = 0;
        ASSERT_EQ(platform::host().read(fd.get(), &v, 1), 1);
        EXPECT_EQ(v, 0x80);
    }
    // This fault hits writes alone: the open and the seek below still succeed.
    emu::dpaux::injectFault(*b, 0, emu::dpaux::Fault::Write, EIO);
    {
        platform::UniqueFd fd(platform::host().open(node, O_RDWR));
        ASSERT_TRUE(fd.valid());
        EXPECT_EQ(platform::host().lseek(fd.get(), 0x720, SEEK_SET), 0x720);
        uint8_t v = 1;
        EXPECT_EQ(platform::host().write(fd.get(), &v, 1), -1);
        EXPECT_EQ(errno, EIO);
    }
    emu::dpaux::injectFault(*b, 0, emu::dpaux::Fault::Open, EACCES);
    EXPECT_EQ(platform::host().open(node, O_RDWR), -1);
    EXPECT_EQ(errno, EACCES);
    emu::dpaux::clearFaults(*b, 0);
    platform::UniqueFd fd(platform::host().open(node, O_RDWR));
    EXPECT_TRUE(fd.valid());
    // The refused write left no trace: the register holds 0xa0, not the 1 that was sent.
    EXPECT_EQ(emu::dpaux::byteAt(*b, 0, 0x720), 0xa0);
}

}  // namespace
