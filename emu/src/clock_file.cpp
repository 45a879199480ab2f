#include "clock_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace emu {
namespace {

// parseClockText without a stream: this runs at every clock read.
Board::ClockReading parseLine(const char* line) {
    Board::ClockReading r;
    char* end = nullptr;
    r.offsetNs = std::strtoll(line, &end, 10);
    auto word = [&end]() {
        while (*end == ' ') ++end;
        const char* start = end;
        while (*end && *end != ' ' && *end != '\n') ++end;
        return std::string_view(start, static_cast<size_t>(end - start));
    };
    r.virtualSleep = word() == "virtual";
    r.fixed = word() == "fixed";
    return r;
}

}  // namespace

ClockFile::~ClockFile() {
    if (fd_ >= 0) ::close(fd_);
}

Board::ClockReading ClockFile::read() {
    std::call_once(opened_, [this] { fd_ = ::open((board_.stateDir() + "/clock").c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd_ >= 0) {
        // An update empties the file and then writes the whole new line in
        // one write: a reading is either the old line, the new one or empty.
        // Only a whole line counts.
        for (int attempt = 0; attempt < 100; ++attempt) {
            char buf[128];
            ssize_t n = ::pread(fd_, buf, sizeof buf, 0);
            if (n > 0 && static_cast<size_t>(n) < sizeof buf && buf[n - 1] == '\n') {
                buf[n] = '\0';
                return parseLine(buf);
            }
        }
    }
    return board_.clock();  // the locked reading
}

}  // namespace emu
