// The client log's file sink: spdlog's rotating file layout (client_log.txt,
// client_log.1.txt, ...), with the file opened through the platform layer,
// appending, and never through a symbolic link: the log folder may be open
// to every user, and a process of any user (root included) writes to it.
#pragma once

#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace boardlink::client {

class NoFollowRotatingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Opens the file (no rotation on opening); throws spdlog::spdlog_ex when
    // it cannot be opened or is not a regular file.
    NoFollowRotatingSink(std::string path, size_t maxSize, size_t maxFiles);
    ~NoFollowRotatingSink() override;

    // "dir/name.txt", 3 -> "dir/name.3.txt"; index 0 is the path itself.
    static std::string rotatedName(const std::string& path, size_t index);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}  // every line goes straight to the file

private:
    int openFile() const;
    void rotate();

    std::string path_;
    size_t maxSize_;
    size_t maxFiles_;
    size_t size_ = 0;
    int fd_ = -1;  // -1 after a failed reopen: lines are dropped
};

}  // namespace boardlink::client
