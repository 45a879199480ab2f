// The log file's sink: whole lines gathered in memory and handed to the
// rotating file in batches of at most one file buffer, each batch one
// write(2). Several processes append to the same file, so a batch must
// never be cut inside a line (the file's own buffer would cut it where it
// fills up). Lines wait until flush() or until the next one does not fit.
#pragma once

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <memory>
#include <mutex>
#include <string>

namespace boardio {

class LogBatchSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // At most what one write of a file buffer (the block size) takes whole.
    static constexpr size_t kBatchBytes = 4096;

    // As the rotating file sink: throws when the file cannot be opened.
    LogBatchSink(const std::string& path, size_t maxFileSize, size_t maxFiles);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    void passOn();

    std::unique_ptr<spdlog::sinks::rotating_file_sink<spdlog::details::null_mutex>> file_;
    std::string pending_;
};

}  // namespace boardio
