// State, test accessors and fault injection of the emulated watchdog.
#include <cstdio>

#include "wdt_state_fields.h"

namespace emu::wdt {

using devstate::Fields;

// A missing field keeps the default from State, so an empty store gives a fresh device. The names
// must match those in toFields().
State fromFields(const Fields& f) {
    State s;
    auto flag = [&](const char* k, bool fallback) { return devstate::number(f, k, fallback) != 0; };
    s.acquired = flag("acquired", s.acquired);
    s.key = devstate::u64(f, "key", s.key);
    s.running = flag("running", s.running);
    s.timeout = static_cast<uint32_t>(devstate::number(f, "timeout", s.timeout));
    s.deadlineNs = devstate::number(f, "deadline_ns", s.deadlineNs);
    s.expired = flag("expired", s.expired);
    s.nextBootArmed = flag("next_boot_armed", s.nextBootArmed);
    s.nextBootTimeout = static_cast<uint32_t>(devstate::number(f, "next_boot_timeout", s.nextBootTimeout));
    s.hardwareLocked = flag("hardware_locked", s.hardwareLocked);
    s.reportedTimerState = static_cast<int>(devstate::number(f, "reported_timer_state", s.reportedTimerState));
    s.keysIssued = devstate::u64(f, "keys_issued", s.keysIssued);
    return s;
}

Fields toFields(const State& s) {
    char key[32];
    // Fixed width, zero padded: 0x1f is stored as 0x000000000000001f. Prefix, 16 digits and NUL
    // take 19 bytes of the buffer.
    std::snprintf(key, sizeof key, "0x%016llx", static_cast<unsigned long long>(s.key));
    return {
        {"acquired", std::to_string(s.acquired)},
        {"key", key},
        {"running", std::to_string(s.running)},
        {"timeout", std::to_string(s.timeout)},
        {"deadline_ns", std::to_string(s.deadlineNs)},
        {"expired", std::to_string(s.expired)},
        {"next_boot_armed", std::to_string(s.nextBootArmed)},
        {"next_boot_timeout", std::to_string(s.nextBootTimeout)},
        {"hardware_locked", std::to_string(s.hardwareLocked)},
        {"reported_timer_state", std::to_string(s.reportedTimerState)},
        {"keys_issued", std::to_string(s.keysIssued)},
    };
}

// Reaching the deadline exactly counts as passed. running stays true; expired is what prevents a
// second event.
bool checkDeadline(const Board& board, State& s, long long nowNs) {
    if (!s.running || s.expired || nowNs < s.deadlineNs) return false;
    s.expired = true;
    board.recordEvent(std::string("would-reset ") + kDevicePath + " timeout " + std::to_string(s.timeout) + " s");
    return true;
}

unsigned secondsLeft(const State& s, long long nowNs) {
    if (!s.running || s.expired || nowNs >= s.deadlineNs) return 0;
    long long left = s.deadlineNs - nowNs;
    // Adding one nanosecond less than a second rounds up: 1 ns left gives 1, 1.5 s gives 2,
    // exactly 2 s gives 2. So 0 is returned only when nothing is left to wait for.
    return static_cast<unsigned>((left + 999999999LL) / 1000000000LL);
}

void addDevice(const Board& board) { board.writeFile(kDevicePath, "", 0600); }

// Reading can change the store: an overdue deadline is marked and recorded first, so the caller
// sees the expired state. Otherwise the callback returns false and the fields stay as they are.
State state(const Board& board) {
    State out;
    devstate::update(board, kStateName, [&](Fields& f) {
        out = fromFields(f);
        if (!checkDeadline(board, out, devstate::monotonicNs(board))) return false;
        f = toFields(out);
        return true;
    });
    return out;
}

// change gets the state without a deadline check. If it moves an overdue deadline into the future,
// no expiry is recorded for the old one.
void update(const Board& board, const std::function<void(State&)>& change) {
    devstate::update(board, kStateName, [&](Fields& f) {
        State s = fromFields(f);
        change(s);
        f = toFields(s);
        return true;
    });
}

// The clock is read again after state(), so a deadline that passes in between gives 0.
unsigned secondsLeft(const Board& board) { return secondsLeft(state(board), devstate::monotonicNs(board)); }

std::vector<Call> requests(const Board& board) {
    std::vector<Call> out;
    for (const auto& logged : devstate::loggedRequests(board, kStateName)) {
        Call c;
        c.code = logged.code;
        c.timeNs = logged.timeNs;
        // Two hex digits make a byte: 16 characters give 8 bytes. If decoding fails, the call
        // stays in the list with its code and time but an empty record.
        c.record.resize(logged.bytes.size() / 2);
        if (!devstate::unhex(logged.bytes, c.record.data(), c.record.size())) c.record.clear();
        out.push_back(c);
    }
    return out;
}

void clearRequests(const Board& board) { devstate::clearRequestLog(board, kStateName); }

// Faults are filed by kind, "error" here and "errno" below, under a key made from the request
// number.
void injectError(const Board& board, unsigned nr, uint32_t error) {
    devstate::setFault(board, kStateName, "error", devstate::requestKey(nr), error);
}
void injectErrno(const Board& board, unsigned nr, int err) {
    devstate::setFault(board, kStateName, "errno", devstate::requestKey(nr), err);
}
// An open has no request number, so the word "open" serves as its key.
void injectOpenErrno(const Board& board, int err) { devstate::setFault(board, kStateName, "errno", "open", err); }
void clearFaults(const Board& board) { devstate::clearFaults(board, kStateName); }

}  // namespace emu::wdt
