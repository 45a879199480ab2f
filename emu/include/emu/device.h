// Device models: host paths with behaviour (device nodes, sysfs attributes
// whose writes do something). Everything else in the tree is a plain file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu {

// One open description of a device node.
class DeviceFile {
public:
    virtual ~DeviceFile() = default;
    virtual ssize_t read(void* buf, size_t count);         // default: EINVAL
    virtual ssize_t write(const void* buf, size_t count);  // default: EINVAL
    virtual int ioctl(unsigned long request, void* arg);   // default: ENOTTY
    virtual off_t lseek(off_t offset, int whence);         // default: ESPIPE
    // Device and inode for fstat; false keeps the anonymous ones of the open.
    virtual bool identity(struct stat* st);  // default: false
    virtual void close() {}                  // last close
};

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    // Does this model serve the (normalised) host path?
    virtual bool handles(const Board& board, const std::string& hostPath) const = 0;
    // Opens it; nullptr with *error set (an errno value) when refused.
    virtual std::unique_ptr<DeviceFile> open(const Board& board, const std::string& hostPath, int flags,
                                             int* error) = 0;
};

// Every model the emulated board knows, in lookup order (emu/src/devices.cpp).
std::vector<std::unique_ptr<DeviceModel>> makeDeviceModels();

}  // namespace emu
