/*
 * Emulates a watchdog device whose state lives in the device store. An ioctl is checked against
 * the known request codes, its record is copied in, and the request is applied inside one store
 * update before the record goes back with an error code. A caller first acquires a key and passes
 * it with each later request until release. Driver errors travel in the record while the call
 * returns 0; errno is kept for bad requests, null arguments and injected faults.
 */
#include "tavri_wdt_device.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "store_device_model.h"
#include "wdt_state_fields.h"

namespace emu {
namespace {

using wdt::State;

// Where a request's record keeps its fields, as byte offsets. The size must not exceed the 16-byte
// buffer in ioctl.
struct Layout {
    size_t size;
    size_t keyAt;
    size_t errorAt;
};

Layout layoutOf(unsigned nr) {
    // The status record starts with four bytes of results, so its key sits at 4 and its error at
    // 12. Other records start with the key and end with the error.
    if (nr == wdt::kStatus) return {16, 4, 12};
    return {wdt::recordSize(nr), 0, wdt::recordSize(nr) - 4};
}

// memcpy is used because fields may be unaligned, such as the 8-byte key at offset 4 of the status
// record.
template <typename T>
T load(const uint8_t* rec, size_t at) {
    T v;
    std::memcpy(&v, rec + at, sizeof v);
    return v;
}
template <typename T>
void put(uint8_t* rec, size_t at, T v) {
    std::memcpy(rec + at, &v, sizeof v);
}

uint64_t newKey(const Board& board, uint64_t serial, long long now) {
    // splitmix64: a key that differs per board, per acquire and per moment.
    uint64_t z = serial * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(now) ^ std::hash<std::string>{}(board.root());
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Zero is what a released state holds, so it is never issued as a key.
    return z ? z : 1;
}

// Runs one request on the state; returns the driver error code (0 success).
uint32_t apply(const Board& board, unsigned nr, uint8_t* rec, State& s, long long now) {
    Layout l = layoutOf(nr);
    // The hardware lock outranks the other checks. Status gets past it but still needs an acquired
    // device and the right key.
    if (s.hardwareLocked && nr != wdt::kStatus) return wdt::kHardwareLocked;
    if (nr == wdt::kAcquire) {
        if (s.acquired) return wdt::kAlreadyAcquired;
        s.acquired = true;
        // The counter goes up before use, so two acquires at the same moment still start from
        // different serials.
        s.key = newKey(board, ++s.keysIssued, now);
        put<uint64_t>(rec, 0, s.key);
        return 0;
    }
    if (!s.acquired) return wdt::kNotAcquired;
    if (load<uint64_t>(rec, l.keyAt) != s.key) return wdt::kInvalidKey;
    switch (nr) {
        case wdt::kRelease:
            // Only ownership ends here; a running timer keeps running and its deadline stands.
            s.acquired = false;
            s.key = 0;
            return 0;
        case wdt::kReloadAndStart: {
            uint32_t timeout = load<uint32_t>(rec, 8);
            if (timeout == 0) return wdt::kInvalidTimeout;
            s.running = true;
            s.expired = false;
            s.timeout = timeout;
            // Widened before multiplying, as 30 seconds is already 30000000000 ns and would not
            // fit in 32 bits.
            s.deadlineNs = now + static_cast<long long>(timeout) * 1000000000LL;
            return 0;
        }
        case wdt::kStop:
            s.running = false;
            s.expired = false;
            return 0;
        case wdt::kStatus: {
            rec[0] = s.expired ? 1 : 0;
            // A reported state of 0 or more overrides the real one; a negative value means the
            // running flag is shown.
            rec[1] = static_cast<uint8_t>(s.reportedTimerState >= 0 ? s.reportedTimerState : (s.running ? 1 : 0));
            unsigned left = wdt::secondsLeft(s, now);
            // The field has 16 bits, so 70000 seconds left is reported as 65535 instead of
            // wrapping to 4464.
            put<uint16_t>(rec, 2, static_cast<uint16_t>(left > 0xffff ? 0xffff : left));
            return 0;
        }
        case wdt::kStartOnNextBoot: {
            uint32_t timeout = load<uint32_t>(rec, 8);
            if (timeout == 0) return wdt::kInvalidTimeout;
            // Only the next boot is armed; the current timer and its deadline are not touched.
            s.nextBootArmed = true;
            s.nextBootTimeout = timeout;
            return 0;
        }
    }
    return 0;
}

class WdtFile final : public DeviceFile {
public:
    explicit WdtFile(Board board) : board_(std::move(board)) {}

    // The low byte selects the request, but the whole code has to match the one built from it.
    // Refusals and null arguments return before the request is logged or the state is touched.
    int ioctl(unsigned long request, void* arg) override {
        unsigned nr = static_cast<unsigned>(request & 0xff);
        std::string event = std::string(wdt::kStateName) + " " + devstate::codeText(request);
        // The record's length comes from the request number: the code's
        // size field says 8 for every request.
        if (request != wdt::requestCode(nr) || wdt::recordSize(nr) == 0) {
            return devstate::refuseUnknownRequest(board_, wdt::kStateName, request);
        }
        if (!arg) {
            errno = EFAULT;
            return -1;
        }
        Layout l = layoutOf(nr);
        // Work is done on a copy, so the caller's record changes only when it is copied back at
        // the end.
        uint8_t rec[16] = {};
        std::memcpy(rec, arg, l.size);
        devstate::logRequest(board_, wdt::kStateName, request, devstate::hex(rec, l.size));

        std::string key = devstate::requestKey(nr);
        auto injectedError = devstate::fault(board_, wdt::kStateName, "error", key);
        auto injectedErrno = devstate::fault(board_, wdt::kStateName, "errno", key);
        uint32_t error = 0;
        devstate::update(board_, wdt::kStateName, [&](devstate::Fields& f) {
            State s = wdt::fromFields(f);
            long long now = devstate::monotonicNs(board_);
            // Runs before the request and for faulted ones too. A reload replaces the deadline, so
            // checking afterwards would miss one that had already passed.
            bool changed = wdt::checkDeadline(board_, s, now);
            if (injectedError) {
                // An injected error stands in for the request, which is then not applied; an
                // injected errno skips it as well.
                error = static_cast<uint32_t>(*injectedError);
            } else if (!injectedErrno) {
                error = apply(board_, nr, rec, s, now);
                changed = true;
            }
            if (changed) f = wdt::toFields(s);
            return changed;
        });
        if (injectedErrno) {
            // A driver that fails the call may still have filled in its error code.
            if (injectedError) {
                put<uint32_t>(rec, l.errorAt, error);
                std::memcpy(arg, rec, l.size);
            }
            board_.recordEvent(event + " errno " + std::to_string(*injectedErrno));
            errno = static_cast<int>(*injectedErrno);
            return -1;
        }
        // The error field is written on success too, so a stale value from the caller becomes 0.
        put<uint32_t>(rec, l.errorAt, error);
        std::memcpy(arg, rec, l.size);
        board_.recordEvent(event + " error " + std::to_string(error));
        // A reload that took is the device's keep-alive, beside its would-reset.
        if (nr == wdt::kReloadAndStart && error == 0)
            board_.recordEvent(std::string(wdt::kStateName) +
                               " keepalive timeout=" + std::to_string(load<uint32_t>(rec, 8)));
        return 0;
    }

private:
    Board board_;
};

}  // namespace

// The node is served at the device path while it exists in the tree, and an injected open fault
// fails before a WdtFile is made.
std::unique_ptr<DeviceModel> makeTavriWdtDeviceModel() {
    return std::make_unique<StoreDeviceModel<WdtFile>>(wdt::kDevicePath, wdt::kStateName);
}

}  // namespace emu
