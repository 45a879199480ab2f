// boardctld: the hardware control service.
#include <pthread.h>

#include <cstdio>

#include "Daemon.h"
#include "common/command_line.h"

namespace {
constexpr const char* kUsage =
    "usage: boardctld\n"
    "The hardware control service: restores the stored watchdog, fan, GPIO and boot-up settings,\n"
    "clears the watchdog and takes the command words of its queue \"/boardctld\" (see sender --help).\n"
    "Runs in the foreground until SIGTERM; started by the unit teskhwioctrl.\n";
}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage, {}, cli::Scan::OptionsOnly)) return *exit;
    // Nothing cancels the daemon's threads: their board lock waits are one
    // wait each (core/cmutex.h), so the watchdog's clear is handed the lock
    // at the first release.
    ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    boardctl::Daemon& daemon = boardctl::Daemon::instance();
    boardctl::Daemon::installSignalHandlers();
    if (!daemon.createMsgQueue()) {
        std::fprintf(stderr, "failed create msg queue error: %d\n", daemon.lastError());
        return 1;
    }
    const bool started = daemon.onStart();
    while (daemon.getStatus()) daemon.pollFdEvents();
    daemon.onStop();
    return started ? 0 : 1;
}
