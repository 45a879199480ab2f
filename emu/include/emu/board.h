// A board tree: a folder that stands for the board's file system. The host
// paths the suite uses ("/sys/...", "/dev/...", "/usr/lib/Brivanta", ...) are
// mapped below it; "<root>/.emu" holds the emulator's own state (what the
// tool stand-ins recorded, the clock, device state, violations).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace emu {

inline constexpr const char* kTreeEnv = "BOARDEMU_TREE";

class Board {
public:
    // Makes a new, empty tree at root (created when missing).
    static Board create(const std::string& root);
    // Opens a tree made by create(); nullopt when root is not one.
    static std::optional<Board> open(const std::string& root);
    // A fresh tree in a new temporary folder.
    static Board createTemporary();

    const std::string& root() const { return root_; }
    std::string stateDir() const { return root_ + "/.emu"; }

    // Host path -> tree path. nullopt when the host path is not under one
    // of the mapped roots (strict mode treats that as a violation).
    std::optional<std::string> map(const std::string& hostPath) const;
    const std::vector<std::string>& mappedRoots() const { return roots_; }

    // Builders for profiles and tests; paths are host paths.
    void mkdirs(const std::string& hostPath) const;
    void writeFile(const std::string& hostPath, const std::string& content, mode_t mode = 0644) const;
    std::optional<std::string> readFile(const std::string& hostPath) const;
    bool exists(const std::string& hostPath) const;
    // A relative link inside the tree, as sysfs class entries are.
    void symlink(const std::string& hostTarget, const std::string& hostLink) const;
    void remove(const std::string& hostPath) const;

    // What the tool stand-ins were asked, one argument vector per call.
    std::vector<std::vector<std::string>> toolCalls() const;
    void recordToolCall(const std::vector<std::string>& argv) const;
    void clearToolCalls() const;

    // Free-form event log of the device models ("would-reset", port writes, ...).
    void recordEvent(const std::string& line) const;
    std::vector<std::string> events() const;

    std::vector<std::string> violations() const;

    // Clock: offset added to CLOCK_REALTIME/MONOTONIC/BOOTTIME, and whether
    // sleeps advance the offset instead of waiting (virtual time).
    long long clockOffsetNs() const;
    void setClockOffsetNs(long long ns) const;
    void advanceClock(long long ns) const;
    bool virtualSleep() const;
    void setVirtualSleep(bool on) const;
    // A fixed clock: every clock reads realtimeNs (plus what advanceClock and
    // virtual sleeps add) instead of following the machine, so a test can
    // stand at an exact moment. A later setClockOffsetNs returns to a moving clock.
    void setFixedClock(long long realtimeNs) const;
    bool fixedClock() const;
    // The three above from one reading of the clock state.
    struct ClockReading {
        long long offsetNs = 0;
        bool virtualSleep = false;
        bool fixed = false;
    };
    ClockReading clock() const;

    // Time zone of the board (a TZ value, e.g. "CET-1CEST,M3.5.0,M10.5.0/3"):
    // kept in "<root>/.emu/tz" and in force at once when this is the active board.
    void setTimeZone(const std::string& tz) const;

    // Makes this process (and the children it starts) run on this board.
    void activate() const;

    // Profile name the tree was made from ("" when none).
    std::string profile() const;
    void setProfile(const std::string& name) const;

private:
    explicit Board(std::string root);
    std::string root_;
    std::vector<std::string> roots_;
};

// Quotes one argument vector into a single log line and back.
std::string encodeArgv(const std::vector<std::string>& argv);
std::vector<std::string> decodeArgv(const std::string& line);

}  // namespace emu
