/*
 * Checks the emulated EFI variable files of the sio-gpio profile: how a name finds its variable,
 * and what makes a write fail. Writes go through the platform calls, and the result is read back
 * through emu::efiVariable, so a refusal is checked on the stored bytes too.
 */
#include "emu/efivars.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>

#include "board_fixture.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

// The same variable as kName with the GUID in upper case; the tests open this spelling and look
// the variable up by the other.
const std::string kUpper = "/sys/firmware/efi/efivars/GpioExpansion-021DB5B0-23D8-4B41-9BCA-6F0A2A412FFF";
const std::string kName = "GpioExpansion-021db5b0-23d8-4b41-9bca-6f0a2a412fff";

class EfiVars : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "sio-gpio"; }
};

TEST_F(EfiVars, GuidMatchesWithoutCaseAndIdentityIsTheFiles) {
    auto image = platform::readFile(kUpper);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 260u);
    platform::UniqueFd a(platform::open(kUpper, O_RDONLY)), b(platform::open(kUpper, O_WRONLY));
    ASSERT_TRUE(a.valid() && b.valid());
    struct stat sa {
    }, sb{};
    ASSERT_EQ(platform::host().fstat(a.get(), &sa), 0);
    ASSERT_EQ(platform::host().fstat(b.get(), &sb), 0);
    // Two separate opens have to report one inode on one device, so a caller can tell that both
    // are the same file.
    EXPECT_EQ(sa.st_ino, sb.st_ino);
    EXPECT_EQ(sa.st_dev, sb.st_dev);
    EXPECT_EQ(platform::open(kUpper + "X", O_RDONLY), -1);
}

TEST_F(EfiVars, ImmutableRefusesWritersUntilTheFlagIsCleared) {
    emu::setEfiVariableFlags(board(), kName, FS_IMMUTABLE_FL);
    EXPECT_EQ(platform::writeFile(kUpper, std::string(8, 'x'), O_WRONLY), EPERM);
    platform::UniqueFd r(platform::open(kUpper, O_RDONLY));
    int flags = 0;
    ASSERT_EQ(platform::ioctl(r.get(), FS_IOC_GETFLAGS, &flags), 0);
    EXPECT_EQ(flags, FS_IMMUTABLE_FL);
    flags = 0;
    // A read-only descriptor is enough to clear the flag, which matters because opening for
    // writing is what the flag refuses.
    ASSERT_EQ(platform::ioctl(r.get(), FS_IOC_SETFLAGS, &flags), 0);
    EXPECT_EQ(platform::writeFile(kUpper, std::string(8, 'x'), O_WRONLY), 0);
    EXPECT_EQ(emu::efiVariable(board(), kName), std::string(8, 'x'));
}

TEST_F(EfiVars, RefusedWritesLeaveTheVariable) {
    auto before = emu::efiVariable(board(), kName);
    emu::refuseEfiVariableWrites(board(), kName, EIO);
    EXPECT_EQ(platform::writeFile(kUpper, std::string(260, 'y'), O_WRONLY), EIO);
    EXPECT_EQ(emu::efiVariable(board(), kName), before);
    // An errno of 0 ends the refusal.
    emu::refuseEfiVariableWrites(board(), kName, 0);
    EXPECT_EQ(platform::writeFile(kUpper, "abc", O_WRONLY), EINVAL);  // no attribute word
    EXPECT_EQ(platform::writeFile(kUpper, std::string(260, 'y'), O_WRONLY), 0);
}

}  // namespace
