// A read-only open of an attribute whose text the model computed at open
// time, as sysfs fills a buffer on the first read.
#pragma once

#include <string>

#include "emu/device.h"

namespace emu {

class TextFile : public DeviceFile {
public:
    explicit TextFile(std::string text) : text_(std::move(text)) {}
    ssize_t read(void* buf, size_t count) override;
    off_t lseek(off_t offset, int whence) override;

private:
    std::string text_;
    size_t pos_ = 0;
};

// "/a/b/c" -> "c"; "/a/b/c" -> "/a/b" for dirName.
std::string baseName(const std::string& path);
std::string dirName(const std::string& path);

}  // namespace emu
