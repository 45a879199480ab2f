// guardservice: the board's background service.
#include "WDTService.h"
#include "unix_signals.h"

int main(int argc, char** argv) {
    WDTService service(argc, argv, QStringLiteral("Tesk WDT"));
    service.setServiceDescription(QStringLiteral("Tesk Korv Service"));
    service.setServiceFlags(QtServiceBase::CanBeSuspended);
    catchUnixSignals({15});
    return service.exec();
}
