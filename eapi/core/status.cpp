/*
 * Pairs a status with a flag for each board library result; the caller's meaning decides only what
 * 0 and -2 become.
 */
#include "status.h"

namespace eapi {

Mapped mapResult(int result, NotSupported meaning) {
    switch (result) {
    case 1:
        return {status::kSuccess, false};
    case 0:
        // libboardlink gives 0 for a board failure and for no answer alike.
        return {meaning == NotSupported::kNoDevice ? status::kNotFound : status::kError, true};
    case -1:
        return {status::kInvalidParameter, false};
    case -2:
        switch (meaning) {
        case NotSupported::kBoard:
            return {status::kUnsupported, false};
        case NotSupported::kClientCheck:
            return {status::kInvalidParameter, false};
        case NotSupported::kAnyFailure:
            return {status::kError, true};
        case NotSupported::kNoDevice:
            return {status::kNotFound, false};
        }
        // Reached when meaning is none of the four values above.
        break;
    default:
        break;
    }
    // Unlisted results, such as 2 or -3, become a plain error with the flag set.
    return {status::kError, true};
}

}  // namespace eapi
