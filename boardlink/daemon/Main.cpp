// boardlinkd: the bridge between board-less client processes and the board.
#include "Daemon.h"
#include "common/command_line.h"

namespace {
constexpr const char* kUsage =
    "usage: boardlinkd\n"
    "The board bridge: serves the board requests of programs that link libboardlink\n"
    "(panelapp, pairingtool, boardlink-read) over message queues. Runs in the foreground\n"
    "until SIGTERM; started by the unit boardlinkd.\n";
}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage, {}, cli::Scan::OptionsOnly)) return *exit;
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
