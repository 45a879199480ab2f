// The process's one bridge client: created and registered by the first
// EApiLibInitialize, released by the last EApiLibUnInitialize, and one lock
// around every call (callers come from several threads, and libboardlink
// serves one call at a time).
#pragma once

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "sensor_ids.h"
#include "status.h"

namespace eapi {

class Session {
public:
    // Never destroyed: EApiLibUnInitialize may run from static destructors
    // at process exit.
    static Session& instance();

    uint32_t initialize();
    uint32_t uninitialize();

    std::mutex& mutex() { return mutex_; }

    // --- under the lock
    bool initialised() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }
    // Registers again when a call since the last registration got no answer
    // (boardlinkd may have restarted and no longer know this process).
    bool ensureRegistered();
    // Takes note of a call's outcome.
    void noteOutcome(const Mapped& outcome);
    // The board's sensor numbers of a kind as boardlinkd listed them, kept
    // for as long as the registration holds.
    std::optional<std::vector<int>>& sensorList(SensorKind kind);

private:
    Session() = default;
    void forgetBoard();

    std::mutex mutex_;
    void* handle_ = nullptr;
    unsigned int nesting_ = 0;
    bool registrationLost_ = false;
    std::optional<std::vector<int>> sensorLists_[3];
};

// One call: the lock, the initialised check, the registration and the
// mapping of libboardlink's result.
class Call {
public:
    explicit Call(Session& session) : session_(session) {}

    // Registered and ready to send; false: nothing may be sent.
    bool ready() { return session_.ensureRegistered(); }
    void* handle() const { return session_.handle(); }
    // libboardlink's result as a status; notes a call without answer. Read
    // right after the libboardlink call: its errno tells whether boardlinkd
    // answered, and only a call it did not answer drops the registration.
    uint32_t finish(int result, NotSupported meaning) {
        const bool answered = errno == 0;
        Mapped m = mapResult(result, meaning);
        if (answered) m.bridgeFailed = false;
        session_.noteOutcome(m);
        return m.status;
    }
    // A status the call worked out itself after sending (bridgeFailed:
    // the answer may be missing).
    uint32_t finish(uint32_t status, bool bridgeFailed) {
        session_.noteOutcome(Mapped{status, bridgeFailed});
        return status;
    }
    Session& session() { return session_; }

private:
    Session& session_;
};

// Runs `body(call)` for an exported function: not initialised gives
// kNotInitialized without running it; nothing is thrown out of the library.
template <class Body>
uint32_t serve(Body&& body) noexcept {
    Session& session = Session::instance();
    try {
        std::lock_guard<std::mutex> lock(session.mutex());
        if (!session.initialised()) return status::kNotInitialized;
        Call call(session);
        return body(call);
    } catch (...) {
        return status::kError;
    }
}

}  // namespace eapi
