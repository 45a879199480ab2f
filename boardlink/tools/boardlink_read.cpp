// boardlink-read [SENSOR]: reads the board through libboardlink as a program
// without hardware rights does: registers with boardlinkd, then prints the
// board strings, the model check, the product class and a temperature
// (sensor 1 unless given).
#include <cstdio>
#include <cstdlib>

#include "boardlink/boardlink.h"
#include "common/command_line.h"

namespace {

// One handle carries the whole run: main makes it, registers, and goes on to the reads only when
// the ready flag comes back true. Each exit after the handle is made disposes of it first. A read
// that fails is printed with its result code and the run continues, so exit status 0 means the
// registration succeeded, not that every read did.
const char* const kStrings[] = {"manufacturer",  "board name",        "board revision", "board serial",
                                "BIOS revision", "hardware revision", "platform type"};

void printStrings(void* handle) {
    // Ids start at 1 and the table at 0: id 1 prints under "manufacturer", id 7 under "platform
    // type". The bound has to match the table's length.
    for (int id = 1; id <= 7; ++id) {
        char text[256] = {};
        // Set again for each string: the call takes the length by pointer, so a value it leaves
        // there must not become the next string's limit.
        unsigned int length = sizeof text;
        int result = _HwmBoardStrGetData(handle, id, text, &length);
        if (result == 1)
            std::printf("  %-17s %s\n", kStrings[id - 1], text[0] ? text : "(empty)");
        else
            std::printf("  %-17s (result %d)\n", kStrings[id - 1], result);
    }
}

constexpr const char* kUsage =
    "usage: boardlink-read [SENSOR]\n"
    "Reads the board through boardlinkd as a program without hardware rights does: the\n"
    "board strings, the model check, the product class and temperature sensor SENSOR\n"
    "(1 unless given). boardlinkd must be running.\n";

// -65535: the registration could not be posted, so no boardlinkd has its
// queue open.
constexpr int kServiceUnreachable = -65535;

}  // namespace

int main(int argc, char** argv) {
    // A value here ends the program with that exit status before any handle exists, so nothing
    // needs disposing.
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    const int sensor = argc > 1 ? std::atoi(argv[1]) : 1;
    void* handle = CreateTeskCHwIoManagerApiClass();
    if (!handle) {
        std::printf("  no bridge client could be made\n");
        return 1;
    }
    bool ready = false;
    int registered = _IsBridgeServiceReady(handle, &ready);
    if (registered == kServiceUnreachable) {
        std::fprintf(stderr, "boardlink-read: boardlinkd is not running (its queue cannot be reached)\n");
        DisposeTeskCHwIoMgrApiClass(handle);
        return 1;
    }
    std::printf("  registration with boardlinkd: result %d, ready %s\n", registered, ready ? "yes" : "no");
    // The flag decides, not the result code, which is only printed.
    if (!ready) {
        DisposeTeskCHwIoMgrApiClass(handle);
        return 1;
    }
    printStrings(handle);

    bool supported = false;
    int result = _IsModelSupported(handle, &supported);
    std::printf("  %-17s %s (result %d)\n", "model check", supported ? "supported" : "not supported", result);
    int product = 0;
    result = _GetDeviceProductInfo(handle, &product);
    if (result == 1)
        std::printf("  %-17s %d\n", "product class", product);
    else
        std::printf("  %-17s (result %d)\n", "product class", result);
    float degrees = 0;
    result = _HwmGetTemperature(handle, sensor, &degrees);
    if (result == 1)
        std::printf("  temperature %-5d %.1f C\n", sensor, static_cast<double>(degrees));
    else
        std::printf("  temperature %-5d (result %d)\n", sensor, result);
    DisposeTeskCHwIoMgrApiClass(handle);
    return 0;
}
