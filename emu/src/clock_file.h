// The board clock as a process on it reads it many times a second (every
// host clock read): one descriptor kept open and one pread per reading,
// instead of an open, two locks and a close.
#pragma once

#include <mutex>
#include <string>

#include "emu/board.h"

namespace emu {

class ClockFile {
public:
    explicit ClockFile(const Board& board) : board_(board) {}
    ~ClockFile();
    ClockFile(const ClockFile&) = delete;
    ClockFile& operator=(const ClockFile&) = delete;

    Board::ClockReading read();

private:
    const Board& board_;
    std::once_flag opened_;
    int fd_ = -1;
};

}  // namespace emu
