// Runs an adapter operation's libboardio calls so that nothing they raise
// leaves the adapter: the exception is logged as "<operation> Failed : <text>"
// at error level and the operation goes on with the result it had reached.
#pragma once

#include <exception>

namespace adapter_detail {

inline constexpr const char* kTag = "CHwIoAdapter";

// Logs the failure line; never throws itself.
void logFailure(const char* operation, const char* what) noexcept;

template <class Body>
void guarded(const char* operation, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        logFailure(operation, e.what());
    } catch (...) {
        logFailure(operation, "unknown error");
    }
}

}  // namespace adapter_detail
