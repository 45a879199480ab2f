// Loads libboardio.so like any program of the suite and uses a few exports.
#include "boardio/boardio.h"

int main() {
    Tesk_Log(0, "Client", "debug {} line");
    Tesk_Log(1, "Client", "info line");
    Tesk_Log(2, "Client", "error line %d {}");
    int sw = -5;
    int stored = HwmSetWdtConfigData(1, 10, 60, 30);
    int read = HwmGetWdtConfigData(&sw, nullptr, nullptr, nullptr);
    int unbound = HwmGetTemperature(1, nullptr);
    return stored == 1 && read == 1 && sw == 1 && unbound == 0 ? 0 : 1;
}
