/*
 * Appends formatted log lines to one open descriptor and shifts the numbered files up by one when
 * the next line would pass the size limit. The constructor must end with an open regular file or
 * throw. After that, size_ follows the bytes written and decides when to rotate. spdlog's
 * base_sink holds its mutex around sink_it_, so fd_ and size_ need no lock of their own.
 */
#include "log_sink.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <spdlog/common.h>

#include "platform/host.h"

namespace boardlink::client {

NoFollowRotatingSink::NoFollowRotatingSink(std::string path, size_t maxSize, size_t maxFiles)
    : path_(std::move(path)), maxSize_(maxSize), maxFiles_(maxFiles) {
    fd_ = openFile();
    if (fd_ < 0) throw spdlog::spdlog_ex("Failed opening file " + path_ + " for writing", errno);
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer concerns the very file that will
    // be written, even if the name is changed meanwhile.
    if (platform::host().fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Closed by hand because a constructor that throws does not get its destructor run.
        platform::host().close(fd_);
        fd_ = -1;
        throw spdlog::spdlog_ex("Not a regular file: " + path_);
    }
    // The file is opened for appending, so what earlier runs left in it counts towards the limit.
    size_ = static_cast<size_t>(st.st_size);
}

NoFollowRotatingSink::~NoFollowRotatingSink() {
    if (fd_ >= 0) platform::host().close(fd_);
}

int NoFollowRotatingSink::openFile() const {
    // O_NONBLOCK only so that a FIFO put in its place cannot hold the caller.
    return platform::host().open(path_, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
}

std::string NoFollowRotatingSink::rotatedName(const std::string& path, size_t index) {
    if (index == 0) return path;
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // No extension, or a name that only starts with a dot: the index goes last.
    if (dot == std::string::npos || dot <= nameStart || dot == path.size() - 1)
        return path + "." + std::to_string(index);
    return path.substr(0, dot) + "." + std::to_string(index) + path.substr(dot);
}

void NoFollowRotatingSink::rotate() {
    if (fd_ >= 0) platform::host().close(fd_);
    fd_ = -1;
    // Goes from the highest index down so that each target has already been moved on. With
    // maxFiles_ 3: .2 to .3, .1 to .2, then the bare path to .1; the former .3 is replaced.
    // Counting up would overwrite files not yet moved.
    for (size_t i = maxFiles_; i > 0; --i) platform::host().rename(rotatedName(path_, i - 1), rotatedName(path_, i));
    fd_ = openFile();
    size_ = 0;
}

void NoFollowRotatingSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // A line that exactly fills the file still goes in. The size_ > 0 test lets a line longer than
    // the limit go into an empty file, where rotating would gain nothing.
    if (size_ > 0 && size_ + line.size() > maxSize_) rotate();
    if (fd_ < 0) return;
    const char* data = line.data();
    size_t left = line.size();
    // A write may take only part of the line, so the rest is sent in further rounds, and size_
    // grows by what was really written.
    while (left > 0) {
        ssize_t n = platform::host().write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        left -= static_cast<size_t>(n);
        size_ += static_cast<size_t>(n);
    }
}

}  // namespace boardlink::client
