// Storage for device models whose state must outlive one process: every
// process on a board sees the same device. Each device keeps a folder
// "<tree>/.emu/state/<device>/" with
//   state     "key value" lines, read and replaced under an exclusive lock
//   inject    fault injection, one "<kind> <request> <value>" a line
//   requests  every request that reached the device, one line each
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::devstate {

using Fields = std::map<std::string, std::string>;

std::string folder(const Board& board, const std::string& device);

// The device's fields (empty when never written).
Fields read(const Board& board, const std::string& device);
// Read-modify-write under the device's lock; fn returns whether to store.
void update(const Board& board, const std::string& device, const std::function<bool(Fields&)>& fn);

// Faults. kind is "errno" or "status" (or a device's own kind); request is
// "open" or a request number written as two hex digits ("0x04").
std::string requestKey(unsigned nr);
void setFault(const Board& board, const std::string& device, const std::string& kind, const std::string& request,
              long value);
std::optional<long> fault(const Board& board, const std::string& device, const std::string& kind,
                          const std::string& request);
void clearFaults(const Board& board, const std::string& device);

// The request log, one "<code> <bytes> <time>" line a request: the code as
// codeText writes it, the bytes in hex ("-" for an unknown request) and the
// board clock when it arrived (boardClockNs).
void logRequest(const Board& board, const std::string& device, unsigned long code, const std::string& bytes);
struct LoggedRequest {
    unsigned long code = 0;
    std::string bytes;
    long long timeNs = 0;
};
std::vector<LoggedRequest> loggedRequests(const Board& board, const std::string& device);
void clearRequestLog(const Board& board, const std::string& device);
// A request code as the log and the board's events write it ("0x...").
std::string codeText(unsigned long code);
// A code the driver does not know: logged without bytes, recorded as
// "<device> <code> unknown request", and the ioctl fails with ENOTTY (-1).
int refuseUnknownRequest(const Board& board, const std::string& device, unsigned long request);

// The board's clock as the emulated host shows it (CLOCK_MONOTONIC plus the
// tree's offset), so virtual sleeps and advanceClock move device timers.
long long monotonicNs(const Board& board);
// CLOCK_MONOTONIC exactly as a program on the board reads it through
// platform::host().now(), a fixed clock included, so a test can set the
// times of logged requests beside its own readings.
long long boardClockNs(const Board& board);

// Field helpers.
std::string hex(const uint8_t* bytes, size_t n);
bool unhex(const std::string& text, uint8_t* bytes, size_t n);
long long number(const Fields& f, const std::string& key, long long fallback);
uint64_t u64(const Fields& f, const std::string& key, uint64_t fallback);
// Fills bytes from the field when it holds exactly n hex bytes; else leaves them.
void bytesField(const Fields& f, const std::string& key, uint8_t* bytes, size_t n);

}  // namespace emu::devstate
