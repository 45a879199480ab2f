// A client process for the tests: libboardlink.so through its handle
// interface, one step per argument, one output line per step.
//   create | dispose | ready | wait (until standard input closes)
//   beep:FREQ:MS | str:ID:SIZE (into a 0xAA-filled buffer; prints the bytes
//   up to and including the first one after the string)
//   wdtstart:SERVICE:DELAY:CLEAR:RESET | wdtstop
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boardlink/boardlink.h"

// Runs the arguments in order as steps on one shared handle, which starts null, so the caller's
// argument order is the order in which the library is used. Steps placed before create, or after
// dispose, pass a null handle. Numbers for a call are parsed from the step's own text, and a
// number left out stays 0. An unknown step ends the run with 2 and the steps after it are not run.
int main(int argc, char** argv) {
    void* handle = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "create") {
            handle = CreateTeskCHwIoManagerApiClass();
            std::printf("create=%d\n", handle ? 1 : 0);
        } else if (step == "dispose") {
            DisposeTeskCHwIoMgrApiClass(handle);
            // Later steps then pass null, not the disposed handle.
            handle = nullptr;
            std::printf("dispose\n");
        } else if (step == "ready") {
            bool flag = false;
            int r = _IsBridgeServiceReady(handle, &flag);
            std::printf("ready=%d flag=%d\n", r, flag ? 1 : 0);
        } else if (step == "wait") {
            std::printf("waiting\n");
            // The loop below blocks, so the line must go out now for a parent that waits for it.
            std::fflush(stdout);
            char c;
            // Bytes that arrive are dropped; the loop ends at end of input (0) or on an error
            // (-1).
            while (::read(0, &c, 1) > 0) {
            }
        } else if (step.rfind("beep:", 0) == 0) {
            unsigned freq = 0, ms = 0;
            std::sscanf(step.c_str(), "beep:%u:%u", &freq, &ms);
            auto start = std::chrono::steady_clock::now();
            int r = _Beep(handle, freq, ms);
            long long took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            std::printf("beep=%d took=%lld\n", r, took);
        } else if (step.rfind("str:", 0) == 0) {
            int id = 0;
            unsigned size = 0;
            std::sscanf(step.c_str(), "str:%d:%u", &id, &size);
            unsigned char buffer[64];
            std::memset(buffer, 0xAA, sizeof buffer);
            // Goes in as the size and is printed after the call, so the output shows what the
            // library left in it.
            unsigned length = size;
            int r = _HwmBoardStrGetData(handle, id, reinterpret_cast<char*>(buffer), &length);
            std::string bytes;
            for (size_t k = 0; k < sizeof buffer; ++k) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02x", buffer[k]);
                bytes += hex;
                // Bytes 41 42 00 at the start print as 414200aa; an untouched buffer prints as aa.
                if (buffer[k] == 0xAA) break;
            }
            std::printf("str=%d length=%u bytes=%s\n", r, length, bytes.c_str());
        } else if (step.rfind("wdtstart:", 0) == 0) {
            int service = 0, delay = 0, clear = 0, reset = 0;
            std::sscanf(step.c_str(), "wdtstart:%d:%d:%d:%d", &service, &delay, &clear, &reset);
            std::printf("wdtstart=%d\n", _WDogStart(handle, service != 0, delay, clear, reset));
        } else if (step == "wdtstop") {
            std::printf("wdtstop=%d\n", _WDogStop(handle));
        } else {
            std::printf("unknown step %s\n", step.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
