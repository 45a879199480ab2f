// The service's model check in a process of its own, as the service makes
// it: the process's controller through getInst() (twice), one query with
// the caller's flag preset, then exit (the controller releases the library).
//
//   teskapi_model_probe true|false
//
// Prints the controller's log lines ("log: ..."), then
// "status=0x%08X supported=0|1 same=0|1".
#include <QtGlobal>
#include <cstdio>
#include <cstring>

#include "TeskApiController.h"

namespace {

void printLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::printf("log: %s\n", qPrintable(message));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    qInstallMessageHandler(printLog);
    bool supported = std::strcmp(argv[1], "true") == 0;
    auto* first = teskapi::TeskApiController::getInst();
    auto* second = teskapi::TeskApiController::getInst();
    const uint32_t status = first->IsModelSupported(&supported);
    std::printf("status=0x%08X supported=%d same=%d\n", status, supported ? 1 : 0, first == second ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
