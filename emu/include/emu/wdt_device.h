// The emulated hardware watchdog driver device "/dev/tavriwdt".
//
// Six requests, read-write, type 'L', size field 8 (0xC0084C01..06), on
// packed records whose real length the request number gives (the size field
// says 8 for all of them):
//   1 reload and start   16 bytes: u64 key, u32 timeout (s), u32 error
//   2 status             16 bytes: u8 timer status, u8 timer state, u16
//                        countdown, u64 key, u32 error
//   3 stop, 4 acquire, 5 release
//                        12 bytes: u64 key, u32 error
//   6 start at next boot 16 bytes as request 1
// Any other code fails with ENOTTY.
//
// The driver answers refusals through the record's error field (ioctl
// returns 0): 1 wrong key, 2 timeout 0, 3 hardware locked (every request
// but status), 4 already acquired, 5 not acquired. Acquire hands out a new
// non-zero key. While running, the countdown follows the board's clock
// (CLOCK_MONOTONIC plus the tree's offset; advanceClock and virtual sleep
// move it); status reports timer state 1, the whole seconds left, and timer
// status 1 once the deadline was missed. Every reload and start that the
// driver accepted is recorded as "tavriwdt keepalive timeout=<n>". A missed
// deadline is recorded once
// as the board event "would-reset /dev/tavriwdt timeout <n> s" and nothing
// else happens: the board is never reset.
//
// State lives in "<tree>/.emu/state/tavriwdt/", shared by every process on
// the board; the watchdog stays acquired across close and reopen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::wdt {

inline constexpr const char* kDevicePath = "/dev/tavriwdt";
inline constexpr const char* kStateName = "tavriwdt";

enum Request : unsigned {
    kReloadAndStart = 1,
    kStatus = 2,
    kStop = 3,
    kAcquire = 4,
    kRelease = 5,
    kStartOnNextBoot = 6,
};

enum Error : uint32_t {
    kInvalidKey = 1,
    kInvalidTimeout = 2,
    kHardwareLocked = 3,
    kAlreadyAcquired = 4,
    kNotAcquired = 5,
};

constexpr unsigned long requestCode(unsigned nr) { return 0xC0084C00UL | (nr & 0xffu); }
// The record length of request nr (0 for an unknown number).
constexpr size_t recordSize(unsigned nr) {
    return nr == kStop || nr == kAcquire || nr == kRelease ? 12 : (nr >= 1 && nr <= 6 ? 16 : 0);
}

struct State {
    bool acquired = false;
    uint64_t key = 0;  // the key handed out by the last acquire
    bool running = false;
    uint32_t timeout = 0;      // seconds, of the last reload and start
    long long deadlineNs = 0;  // board clock (see above) when it runs out
    bool expired = false;      // the deadline was missed (would-reset recorded)
    bool nextBootArmed = false;
    uint32_t nextBootTimeout = 0;
    bool hardwareLocked = false;  // refuse every request but status with error 3
    int reportedTimerState = -1;  // when >= 0, status reports this timer state
    uint64_t keysIssued = 0;
};

// Places the device node in the tree. Without it, opening fails with ENOENT.
void addDevice(const Board& board);

// The state after checking the deadline against the board's clock.
State state(const Board& board);
void update(const Board& board, const std::function<void(State&)>& change);
// Whole seconds left before the deadline (0 when stopped or expired).
unsigned secondsLeft(const Board& board);

// Every request that reached the device: the code and the record as sent
// (as many bytes as the request's record has; none for an unknown code).
struct Call {
    unsigned long code = 0;
    std::vector<uint8_t> record;
    long long timeNs = 0;  // when it arrived, on the board's CLOCK_MONOTONIC
};
std::vector<Call> requests(const Board& board);
void clearRequests(const Board& board);

// Faults, kept until cleared. An error code is written into the record's
// error field and the request changes nothing (the ioctl itself succeeds);
// an errno makes the ioctl fail. Both may be set for one request.
void injectError(const Board& board, unsigned nr, uint32_t error);
void injectErrno(const Board& board, unsigned nr, int err);
void injectOpenErrno(const Board& board, int err);
void clearFaults(const Board& board);

}  // namespace emu::wdt
