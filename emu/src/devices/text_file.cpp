/*
 * Serves a string fixed at open time through read and seek, and splits paths at the last slash for
 * the models that match on directory and file names.
 */
#include "text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace emu {

ssize_t TextFile::read(void* buf, size_t count) {
    // A seek may leave pos_ beyond the text; the test stops the subtraction from wrapping and
    // makes such a read return 0.
    size_t n = pos_ < text_.size() ? std::min(count, text_.size() - pos_) : 0;
    std::memcpy(buf, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
}

off_t TextFile::lseek(off_t offset, int whence) {
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(pos_)
                 : whence == SEEK_END ? static_cast<off_t>(text_.size())
                                      : -1;
    if (base < 0 || base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    pos_ = static_cast<size_t>(base + offset);
    return static_cast<off_t>(pos_);
}

std::string baseName(const std::string& path) {
    size_t s = path.find_last_of('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string dirName(const std::string& path) {
    size_t s = path.find_last_of('/');
    // Both "c" and "/a" give "/".
    return s == std::string::npos || s == 0 ? std::string("/") : path.substr(0, s);
}

}  // namespace emu
