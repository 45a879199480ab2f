/*
 * Serves an open attribute from the text handed to its constructor, while each write goes to the
 * store callback and leaves that text as it was. Reads and seeks share one position, which writes
 * neither use nor move. The two tree helpers load and replace a backing file whole.
 */
#include "attribute_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace emu {

ssize_t AttributeFile::read(void* buf, size_t count) {
    // lseek accepts positions past the end, and a read there reports end of file.
    if (pos_ >= contents_.size()) return 0;
    size_t n = std::min(count, contents_.size() - pos_);
    std::memcpy(buf, contents_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t AttributeFile::write(const void* buf, size_t count) {
    // Without a store callback every write fails with EINVAL.
    int err = store_ ? store_(std::string(static_cast<const char*>(buf), count)) : EINVAL;
    if (err != 0) {
        errno = err;
        return -1;
    }
    return static_cast<ssize_t>(count);
}

off_t AttributeFile::lseek(off_t offset, int whence) {
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(pos_)
                                      : static_cast<off_t>(contents_.size());
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    if (base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    pos_ = static_cast<size_t>(base + offset);
    return static_cast<off_t>(pos_);
}

bool AttributeFile::identity(struct stat* st) { return ::stat(treePath_.c_str(), st) == 0; }

// An unreadable file also gives an empty string, so only exists tells it from an empty one; exists
// may be null.
std::string readTreeFile(const std::string& treePath, bool* exists) {
    std::ifstream in(treePath, std::ios::binary);
    if (exists) *exists = static_cast<bool>(in);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    return ss.str();
}

void writeTreeFile(const std::string& treePath, const std::string& data) {
    std::ofstream(treePath, std::ios::binary | std::ios::trunc) << data;
}

}  // namespace emu
