// guardservice: the board's background service.
#include "WDTService.h"
#include "common/command_line.h"
#include "common/unix_signals.h"

namespace {
constexpr const char* kUsage =
    "usage: guardservice\n"
    "The board's background service: the watchdog keeper, the link to panelapp and\n"
    "pairingtool, player failover between paired devices. Its settings and logs are in\n"
    "its program folder. Runs in the foreground until SIGTERM; started by the unit guardservice.\n";
}  // namespace

int main(int argc, char** argv) {
    // A returned value is the exit code: the process then ends before the service object exists.
    if (auto exit = cli::checkOptions(argc, argv, kUsage, {}, cli::Scan::OptionsOnly)) return *exit;
    WDTService service(argc, argv, QStringLiteral("Tesk WDT"));
    service.setServiceDescription(QStringLiteral("Tesk Korv Service"));
    service.setServiceFlags(QtServiceBase::CanBeSuspended);
    // 15 is SIGTERM, the number the handler set in WDTService::start acts on. It is set up before
    // exec hands control to the service.
    catchUnixSignals({15});
    return service.exec();
}
