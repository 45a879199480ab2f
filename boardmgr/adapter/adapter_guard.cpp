#include "adapter/adapter_guard.h"

#include "util/util.h"

namespace adapter_detail {

void logFailure(const char* operation, const char* what) noexcept {
    try {
        UTIL::Log_Error(kTag, "%s Failed : %s", operation, what);
    } catch (...) {
        // The log itself failed: nothing more to be done about it here.
    }
}

}  // namespace adapter_detail
