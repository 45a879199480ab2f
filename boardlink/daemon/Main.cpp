// boardlinkd: the bridge between board-less client processes and the board.
#include "Daemon.h"

int main() {
    using boardlink::daemon::Daemon;
    Daemon& daemon = Daemon::instance();
    Daemon::installSignalHandlers();
    // A failed start is logged and leaves the loop out; the unit restarts
    // the daemon whatever its exit status.
    daemon.onStart();
    while (daemon.getStatus()) daemon.pollFdEvents();
    daemon.onStop();
    return 0;
}
