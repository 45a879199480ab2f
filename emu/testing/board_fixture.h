// Test support: every test runs on an emulated board of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "emu/board.h"
#include "emu/profiles.h"

namespace emu::testing {

// A fresh board tree from a profile, made the process's board; the tree is
// removed when the object goes unless the test failed.
class ScopedBoard {
public:
    explicit ScopedBoard(const std::string& profile = "empty");
    ~ScopedBoard();
    ScopedBoard(const ScopedBoard&) = delete;
    ScopedBoard& operator=(const ScopedBoard&) = delete;
    const Board& operator*() const { return board_; }
    const Board* operator->() const { return &board_; }
    const Board& board() const { return board_; }

private:
    Board board_;
};

// Lets a process of another user reach the tree and the emulator's own state
// (clock, tool log) as it would on a board: only the test's own folders (the
// tree and the run folder around it) are opened.
void openTreeToOtherUsers(const std::string& root);

// Fixture with a fresh board per test. Override profile() for another layout.
class BoardTest : public ::testing::Test {
protected:
    virtual std::string profile() const { return "empty"; }
    void SetUp() override { scoped_ = std::make_unique<ScopedBoard>(profile()); }
    void TearDown() override { scoped_.reset(); }
    const Board& board() const { return scoped_->board(); }

private:
    std::unique_ptr<ScopedBoard> scoped_;
};

// Path of the namespace helper and the boardemu CLI in the build tree.
inline const char* nsrunPath() { return BOARDEMU_NSRUN; }
inline const char* boardemuPath() { return BOARDEMU_CLI; }

}  // namespace emu::testing
