// An open attribute of a model whose contents live as a plain file in the
// board tree: reads see the contents as they were at open time (as sysfs
// fills its buffer once), each write call is handed to the model whole.
#pragma once

#include <functional>
#include <string>

#include "emu/device.h"

namespace emu {

class AttributeFile : public DeviceFile {
public:
    // Gets the written bytes; gives 0 or an errno value to fail the write.
    using Store = std::function<int(const std::string& data)>;

    AttributeFile(std::string treePath, std::string contents, Store store)
        : treePath_(std::move(treePath)), contents_(std::move(contents)), store_(std::move(store)) {}

    ssize_t read(void* buf, size_t count) override;
    ssize_t write(const void* buf, size_t count) override;
    off_t lseek(off_t offset, int whence) override;
    bool identity(struct stat* st) override;

protected:
    std::string treePath_;

private:
    std::string contents_;
    Store store_;
    size_t pos_ = 0;
};

// Whole tree file (exists false when it cannot be read) and whole rewrite.
std::string readTreeFile(const std::string& treePath, bool* exists);
void writeTreeFile(const std::string& treePath, const std::string& data);

}  // namespace emu
