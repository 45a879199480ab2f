#include "config/log_batch_sink.h"

#include <spdlog/pattern_formatter.h>

namespace boardio {

LogBatchSink::LogBatchSink(const std::string& path, size_t maxFileSize, size_t maxFiles)
    : file_(std::make_unique<spdlog::sinks::rotating_file_sink<spdlog::details::null_mutex>>(path, maxFileSize,
                                                                                                maxFiles, false)) {
    // The batch is finished text: written as it stands, nothing added.
    file_->set_formatter(
        std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, std::string()));
    pending_.reserve(kBatchBytes);
}

void LogBatchSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (!pending_.empty() && pending_.size() + line.size() > kBatchBytes) passOn();
    pending_.append(line.data(), line.size());
}

void LogBatchSink::flush_() {
    passOn();
    file_->flush();
}

// One batch, one write: the file's buffer is empty before it (every batch
// is flushed) and the batch fits in it.
void LogBatchSink::passOn() {
    if (pending_.empty()) return;
    spdlog::details::log_msg batch(spdlog::source_loc{}, spdlog::string_view_t(), spdlog::level::info,
                                   spdlog::string_view_t(pending_));
    struct Clear {
        std::string& text;
        ~Clear() { text.clear(); }  // gone even when the file refuses it (the logger reports that)
    } clear{pending_};
    file_->log(batch);
    file_->flush();
}

}  // namespace boardio
