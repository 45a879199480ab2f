#include "usb_watchdog.h"

#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "emu/usb_power.h"
#include "emu/watchdog.h"

namespace emu {
namespace {

void base(const Board& board) {
    board.mkdirs("/sys/class/hwmon");
    board.mkdirs("/usr/lib/Brivanta");
    board.mkdirs("/var/log/brivanta");
}

void ecUsbWatchdogBoard(const Board& board) {
    base(board);
    addWatchdog(board, {"/sys/devices/platform/it5125_wdt", 0, "IT5125 WDT", false, 60});
    addUsbPowerSwitches(board, 5);
    setDmiPortConnectors(board, {
                                    {"USB1", "SwNr-1"},
                                    {"USB2", "SwNr-1"},
                                    {"USB3", "SwNr-2"},
                                    {"USB4", "SwNr-3"},
                                    {"USB5", "SwNr-5"},
                                    {"COM1", "COM1", "Serial Port 16550A Compatible", "None", "DB-9 male"},
                                    {"LAN1", "LAN1", "Network Port", "None", "RJ-45"},
                                });
    fwsetup::addBoardOptions(board);
    // USB3 is disabled in the firmware setup, so switch 1 has no enabled port.
    for (const char* port : {"USB1", "USB2", "USB4", "USB5"})
        fwsetup::setOption(board, std::string("USB Configuration/") + port, 1);
    fwsetup::setOption(board, "USB Configuration/USB3", 0);
}

void sioUsbWatchdogBoard(const Board& board) {
    base(board);
    addWatchdog(board, {"/sys/devices/platform/nct6116d_wdt", 0, "NUVOTON Watchdog", true, 60});
    addUsbPowerSwitches(board, 7);
    fwsetup::addBoardOptions(board);
}

}  // namespace

std::vector<Profile> usbWatchdogProfiles() {
    return {
        {"ec-usb-watchdog", "embedded-controller watchdog, five USB power switches and their port connectors",
         ecUsbWatchdogBoard},
        {"sio-usb-watchdog", "Super I/O watchdog with time left, seven USB power switches", sioUsbWatchdogBoard},
    };
}

}  // namespace emu
