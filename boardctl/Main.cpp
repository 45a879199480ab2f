// boardctld: the hardware control service.
#include <cstdio>

#include "Daemon.h"

int main() {
    boardctl::Daemon& daemon = boardctl::Daemon::instance();
    boardctl::Daemon::installSignalHandlers();
    if (!daemon.createMsgQueue()) {
        std::fprintf(stderr, "failed create msg queue error: %d\n", daemon.lastError());
        return 1;
    }
    daemon.onStart();
    while (daemon.getStatus()) daemon.pollFdEvents();
    daemon.onStop();
    return 0;
}
