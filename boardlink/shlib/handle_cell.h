// The handle behind libboardlink's flat interface: a malloc'd cell holding
// the address of the process's TeskPipeClient. Every `_` function goes
// through forward(), which answers 0 for a null handle and keeps every
// exception inside the library.
#pragma once

#include <cerrno>

#include "pipe_client.h"

namespace boardlink::handle {

struct HandleCell {
    TeskPipeClient* client;
};

inline TeskPipeClient* clientOf(void* handle) {
    return handle ? static_cast<HandleCell*>(handle)->client : nullptr;
}

// "<function> Failed" in the client's log; never throws.
void logFailure(const char* function) noexcept;

// call(client) for the handle: 0 without a client or when the call raised,
// else its result unchanged. errno afterwards tells whether a request of
// the call went unanswered (the wait's errno) or not (0), so a caller can
// tell a board's 0 from boardlinkd gone.
template <class Call>
int forward(const char* function, void* handle, Call&& call) noexcept {
    TeskPipeClient* client = clientOf(handle);
    if (!client) return 0;
    client->ForgetLastRequest();
    int result = 0;
    try {
        result = call(*client);
    } catch (...) {
        logFailure(function);
    }
    errno = client->LastRequestUnanswered();
    return result;
}

}  // namespace boardlink::handle
