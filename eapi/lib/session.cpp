/*
 * Keeps the library's single bridge client alive for as long as initialisations outnumber
 * releases. The first initialize() creates the client and stores it only once the bridge reports
 * ready, so a failed attempt leaves no state behind; later ones just raise the count. A call
 * without an answer sets registrationLost_, and the next ensureRegistered() registers again and
 * drops the cached sensor lists. Those helpers take no lock themselves and rely on serve() holding
 * it.
 */
#include "session.h"

#include <limits>

#include "boardlink/boardlink.h"

namespace eapi {

Session& Session::instance() {
    static Session* const session = new Session;
    return *session;
}

uint32_t Session::initialize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handle_) {
        // Wrapping to 0 would make the next release count down from 0 and miss the disposal.
        if (nesting_ == std::numeric_limits<unsigned int>::max()) return status::kError;
        ++nesting_;
        return status::kSuccess;
    }
    void* handle = CreateTeskCHwIoManagerApiClass();
    if (!handle) return status::kError;
    bool ready = false;
    if (_IsBridgeServiceReady(handle, &ready) != 1 || !ready) {
        DisposeTeskCHwIoMgrApiClass(handle);
        return status::kError;
    }
    handle_ = handle;
    nesting_ = 1;
    registrationLost_ = false;
    forgetBoard();
    return status::kSuccess;
}

uint32_t Session::uninitialize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!handle_) return status::kNotInitialized;
    if (--nesting_ == 0) {
        DisposeTeskCHwIoMgrApiClass(handle_);
        handle_ = nullptr;
        forgetBoard();
    }
    return status::kSuccess;
}

bool Session::ensureRegistered() {
    if (!registrationLost_) return true;
    bool ready = false;
    if (_IsBridgeServiceReady(handle_, &ready) != 1 || !ready) return false;
    registrationLost_ = false;
    forgetBoard();
    return true;
}

void Session::noteOutcome(const Mapped& outcome) {
    if (outcome.bridgeFailed) registrationLost_ = true;
}

std::optional<std::vector<int>>& Session::sensorList(SensorKind kind) {
    return sensorLists_[static_cast<int>(kind)];
}

void Session::forgetBoard() {
    for (auto& list : sensorLists_) list.reset();
}

}  // namespace eapi
