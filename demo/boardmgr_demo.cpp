// boardmgr-demo: the board's watchdog through libboardmgr's handle
// interface, as the suite's programs drive it. It refuses to run anywhere
// but on an emulated board, so it never reaches a real watchdog.
//
//   boardmgr-demo watchdog-start DELAY CLEAR RESET   start with automatic clear
//   boardmgr-demo watchdog-stop                      the hardware, then boardctld
//   boardmgr-demo watchdog-status                    stored settings, service state
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boardmgr/hw_io_handle.h"
#include "common/command_line.h"

namespace {

constexpr const char* kUsage =
    "usage: boardmgr-demo watchdog-start DELAY CLEAR RESET\n"
    "       boardmgr-demo watchdog-stop\n"
    "       boardmgr-demo watchdog-status\n"
    "The board's watchdog through libboardmgr, on an emulated board only (BOARDEMU_TREE).\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Seconds 0..255, the range the watchdog operations take.
bool seconds(const char* text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 255) return false;
    *out = static_cast<int>(v);
    return true;
}

int start(void* h, int argc, char** argv) {
    int delay = 0, clear = 0, reset = 0;
    if (argc != 5 || !seconds(argv[2], &delay) || !seconds(argv[3], &clear) || !seconds(argv[4], &reset))
        return usage();
    int rc = _WDogStart(h, true, delay, clear, reset);
    std::printf("watchdog start (first clear after %d s, then every %d s, reset after %d s): %s\n", delay, clear,
                reset, rc == 1 ? "done" : ("failed, result " + std::to_string(rc)).c_str());
    return rc == 1 ? 0 : 1;
}

int stop(void* h) {
    int rc = _WDogStop(h);
    std::printf("watchdog stop (hardware watchdog, then WDT_STOP to boardctld): %s\n",
                rc == 1 ? "done" : ("failed, result " + std::to_string(rc)).c_str());
    return rc == 1 ? 0 : 1;
}

int status(void* h) {
    int on = 0, delay = 0, reset = 0, clear = 0;
    if (_GetWdtConfigData(h, &on, &delay, &reset, &clear) != 1) {
        std::printf("watchdog settings: cannot be read\n");
        return 1;
    }
    std::printf("watchdog settings: %s, delay %d s, clear every %d s, reset after %d s\n", on ? "on" : "off", delay,
                clear, reset);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    const char* tree = std::getenv("BOARDEMU_TREE");
    if (!tree || !*tree) {
        std::fprintf(stderr, "boardmgr-demo runs on an emulated board only: set BOARDEMU_TREE to a board tree\n");
        return 2;
    }
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd != "watchdog-start" && cmd != "watchdog-stop" && cmd != "watchdog-status") return usage();
    if ((cmd == "watchdog-stop" || cmd == "watchdog-status") && argc != 2) return usage();

    void* h = CreateTeskCHwIoManagerClass();
    if (!h) {
        std::fprintf(stderr, "boardmgr-demo: the board manager could not be made\n");
        return 1;
    }
    int rc = cmd == "watchdog-start" ? start(h, argc, argv) : cmd == "watchdog-stop" ? stop(h) : status(h);
    DisposeTeskCHwIoMgrClass(h);
    return rc;
}
