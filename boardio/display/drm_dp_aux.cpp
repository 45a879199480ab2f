// One DPCD byte through an AUX device node.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "config/log.h"
#include "core/sysfs_helpers.h"
#include "display/display_backlight.h"
#include "platform/files.h"
#include "platform/host.h"

namespace boardio {
namespace {

// Opens the node and positions it at the address; the node is closed on
// every way out by the caller's UniqueFd.
int openAt(const char* path, unsigned short address, platform::UniqueFd* fd) {
    fd->reset(platform::host().open(path, O_RDWR | O_CLOEXEC));
    if (!fd->valid()) {
        Log_Error(DISPLAY_LOG_TAG, "oepn drm_dp_dev error %d", errno);
        return -2;
    }
    if (platform::host().lseek(fd->get(), address, SEEK_SET) != static_cast<off_t>(address)) {
        Log_Error(DISPLAY_LOG_TAG, "oepn drm_dp_dev lseek error %d", errno);
        return 0;
    }
    return 1;
}

}  // namespace

int drm_dp_device_exist(const char* path) { return isDeviceExist(path) ? 1 : -2; }

int drm_dp_device_read_byte(const char* path, unsigned short address, unsigned char* value) {
    platform::UniqueFd fd;
    if (int rc = openAt(path, address, &fd); rc != 1) return rc;
    unsigned char byte = 0;
    if (platform::host().read(fd.get(), &byte, 1) != 1) {
        Log_Error(DISPLAY_LOG_TAG, "drm_dp_dev read arress %x error %d", address, errno);
        return 0;
    }
    *value = byte;
    return 1;
}

int drm_dp_device_write_byte(const char* path, unsigned short address, unsigned char value) {
    platform::UniqueFd fd;
    if (int rc = openAt(path, address, &fd); rc != 1) return rc;
    if (platform::host().write(fd.get(), &value, 1) != 1) {
        Log_Error(DISPLAY_LOG_TAG, "drm_dp_dev write arress %x error %d", address, errno);
        return 0;
    }
    return 1;
}

}  // namespace boardio
