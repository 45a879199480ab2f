#include "FailoverFileTruth.h"

namespace playerfailover {

FailoverShown failoverShownAfter(FailoverRead read, int sent, int file) {
    const bool known = file == 0 || file == 1;
    if (sent < 0) return {read != FailoverRead::WaitOver && known, false, false};
    switch (read) {
        case FailoverRead::Answered:
            // Only the file holding the switch ends the wait: an answer sent
            // before the service wrote it (another user's) changes nothing.
            if (known && file == sent) return {true, true, false};
            return {};
        case FailoverRead::WaitOver:
            return {known, true, file != sent};
        case FailoverRead::PageShown:
            return {};
    }
    return {};
}

}  // namespace playerfailover
