/*
 * Supplies the default answers of a device node: an open file overrides the calls it supports, and
 * those it leaves alone fail here with an errno, or with false for identity.
 */
#include "emu/device.h"

#include <cerrno>

namespace emu {

ssize_t DeviceFile::read(void*, size_t) {
    errno = EINVAL;
    return -1;
}
ssize_t DeviceFile::write(const void*, size_t) {
    errno = EINVAL;
    return -1;
}
int DeviceFile::ioctl(unsigned long, void*) {
    errno = ENOTTY;
    return -1;
}
off_t DeviceFile::lseek(off_t, int) {
    errno = ESPIPE;
    return -1;
}
bool DeviceFile::identity(struct stat*) { return false; }

}  // namespace emu
