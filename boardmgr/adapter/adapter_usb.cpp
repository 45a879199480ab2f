// USB power switches 0..9. The switches software may control are asked at
// the first use (under the board lock, which the set-up never waits for) and
// the answer is kept.
// A refresh switches off, waits the interval and switches on again; the wait
// goes through the platform's sleep so emulated boards need not wait.
#include <algorithm>
#include <chrono>

#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "platform/host.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {

constexpr int kSwitchCount = 10;
constexpr unsigned int kSwitchByteLimit = 1024;
// This model's firmware keeps no per-port disable settings to ask about.
constexpr int kModelWithoutPortDisable = 36;
// A refresh blocks its caller (and holds the ports off) for the whole interval.
constexpr int kMaxRefreshIntervalMs = 10000;

bool intervalAccepted(int interval) { return interval >= 0 && interval <= kMaxRefreshIntervalMs; }

// The one wait of a refresh its caller may cut short (a daemon that stops):
// the switches then come on again at once (platform/sleep_cut.h).
void sleepMilliseconds(int interval) {
    if (interval > 0) platform::host().sleepUnlessCut(std::chrono::milliseconds(interval));
}

bool switchSupported(unsigned short bitmap, int switchNr) {
    return switchNr >= 0 && switchNr < kSwitchCount && (bitmap & (1u << switchNr)) != 0;
}

// Only the size is checked: libboardio applies the byte to the supported
// switches alone, so bits of other switches are left out there.
bool switchByteAccepted(unsigned short bitmap, unsigned int switchByte) {
    return switchByte < kSwitchByteLimit && switchByte <= bitmap;
}

}  // namespace

int CHwIoAdapter::InitUsbSupportedSwitchBitMap() {
    UTIL::Log_Info(kTag, "InitUsbSupportedSwitchBitMap");
    if (mUsbSwitchBitmap > 0) return 1;
    unsigned short bitmap = 0;
    int result = 0;
    guarded("InitUsbSupportedSwitchBitMap", [&] { result = iolib::TeskIoGetSupportedSwitchBitMap(&bitmap); });
    // The first answer stands, a failure as none: a board without switches
    // is not asked again at every use.
    int unknown = -1;
    mUsbSwitchBitmap.compare_exchange_strong(unknown, result == 1 ? bitmap : 0);
    if (result == 1) {
        UTIL::Log_Info(kTag, "TeskIoGetSupportedSwitchBitMap(byte=%d)", bitmap);
        return 1;
    }
    if (result == -2) {
        UTIL::Log_Info(kTag, "Usb Power is not supported");
        return 1;
    }
    UTIL::Log_Error(kTag, "Fail to get supported switch bitmap.");
    return 0;
}

unsigned short CHwIoAdapter::usbSwitchBitmap() {
    if (mUsbSwitchBitmap < 0) InitUsbSupportedSwitchBitMap();
    return static_cast<unsigned short>(std::max(mUsbSwitchBitmap.load(), 0));
}

// A null output cannot take the bitmap: -1 (every caller passes one).
int CHwIoAdapter::GetUsbPowerSWSupport(unsigned int* switchByte) {
    UTIL::Log_Info(kTag, "GetUsbPowerSWSupport");
    if (!switchByte) return -1;
    *switchByte = usbSwitchBitmap();
    return 1;
}

int CHwIoAdapter::GetUsbPowerStatusBySingle(int switchNr, bool* enabled) {
    UTIL::Log_Info(kTag, "GetUsbPowerStatusBySingle(switch=%d)", switchNr);
    if (!switchSupported(usbSwitchBitmap(), switchNr)) return -2;
    if (!enabled) return -1;
    int result = 0;
    guarded("GetUsbPowerStatusBySingle", [&] { result = iolib::TeskIoGetUsbPowerStatusSingle(switchNr, enabled); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to get usb power status.");
        return 0;
    }
    UTIL::Log_Info(kTag, "GetUsbPowerStatusBySingle(switch=%d, %s)", switchNr, *enabled ? "enable" : "disable");
    return 1;
}

int CHwIoAdapter::GetUsbPowerStatusByGroup(unsigned int* switchByte) {
    UTIL::Log_Info(kTag, "GetUsbPowerStatusByGroup");
    if (!switchByte) return -1;
    unsigned short states = 0;
    int result = 0;
    guarded("GetUsbPowerStatusByGroup",
            [&] { result = iolib::TeskIoGetUsbPowerStatusGroup(usbSwitchBitmap(), &states); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to get usb power with group.");
        return 0;
    }
    *switchByte = states;
    UTIL::Log_Info(kTag, "GetUsbPowerStatusByGroup(byte=%d)", static_cast<int>(states));
    return 1;
}

int CHwIoAdapter::SetUsbPowerBySingle(int switchNr, bool enable) {
    UTIL::Log_Info(kTag, "SetUsbPowerBySingle(switch=%d, %s)", switchNr, enable ? "enable" : "disable");
    if (!switchSupported(usbSwitchBitmap(), switchNr)) return -2;
    int result = 0;
    guarded("SetUsbPowerBySingle", [&] { result = iolib::TeskIoSetUsbPowerSingle(switchNr, enable); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to enable usb power.");
        return 0;
    }
    return 1;
}

int CHwIoAdapter::SetUsbPowerByGroup(unsigned int switchByte) {
    UTIL::Log_Info(kTag, "SetUsbPowerByGroup(switchByte=%d)", static_cast<int>(switchByte));
    if (!switchByteAccepted(usbSwitchBitmap(), switchByte)) return -1;
    int result = 0;
    guarded("SetUsbPowerByGroup", [&] { result = iolib::TeskIoSetUsbPowerGroup(usbSwitchBitmap(), switchByte); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to enable usb power with group.");
        return 0;
    }
    return 1;
}

int CHwIoAdapter::setNamedSwitches(unsigned int named, bool on) {
    UTIL::Log_Info(kTag, "SetUsbPowerByGroup(switchByte=%d, mask=%d)", static_cast<int>(on ? named : 0),
                   static_cast<int>(named));
    int result = 0;
    guarded("SetUsbPowerByGroup", [&] { result = iolib::TeskIoSetUsbPowerGroup(named, on ? named : 0); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to enable usb power with group.");
        return 0;
    }
    return 1;
}

int CHwIoAdapter::RefreshUsbPowerBySingle(int switchNr, int interval) {
    UTIL::Log_Info(kTag, "RefreshUsbPowerBySingle(switch=%d)", switchNr);
    if (!switchSupported(usbSwitchBitmap(), switchNr)) return -2;
    if (!intervalAccepted(interval)) return -1;
    if (mModelInfo.mCurrentModelType != kModelWithoutPortDisable) {
        bool allDisabled = false;
        int result = 0;
        guarded("RefreshUsbPowerBySingle",
                [&] { result = iolib::TeskIoGetIsAllUsbPortDisableBySwitch(&allDisabled, switchNr); });
        if (result != 1) {
            UTIL::Log_Error(kTag, "Fail to check is all usb port disable.");
            return 0;
        }
        if (allDisabled) {
            UTIL::Log_Info(kTag, "All usb port are disabled");
            return 0;
        }
    }
    if (SetUsbPowerBySingle(switchNr, false) != 1) {
        UTIL::Log_Error(kTag, "Disable usb power failed");
        return 0;
    }
    sleepMilliseconds(interval);
    if (SetUsbPowerBySingle(switchNr, true) != 1) {
        UTIL::Log_Error(kTag, "Eanble usb power failed");
        return 0;
    }
    return 1;
}

int CHwIoAdapter::RefreshUsbPowerByGroup(unsigned int switchByte, int interval) {
    UTIL::Log_Info(kTag, "RefreshUsbPowerByGroup(switchByte=%d)", static_cast<int>(switchByte));
    if (!switchByteAccepted(usbSwitchBitmap(), switchByte) || !intervalAccepted(interval)) return -1;
    if (mModelInfo.mCurrentModelType != kModelWithoutPortDisable) {
        bool allDisabled = false;
        int result = 0;
        guarded("RefreshUsbPowerByGroup",
                [&] { result = iolib::TeskIoGetIsAllUsbPortDisableByGroup(&allDisabled, switchByte); });
        if (result != 1) {
            UTIL::Log_Error(kTag, "Fail to check is all usb port disable.");
            return 0;
        }
        if (allDisabled) {
            UTIL::Log_Info(kTag, "All usb port are disabled");
            return 0;
        }
    }
    unsigned int states = 0;
    if (GetUsbPowerStatusByGroup(&states) != 1) {
        UTIL::Log_Error(kTag, "Fail to get usb switch status.");
        return 0;
    }
    // Only the named switches are written, off and then on: others may be
    // switched by anyone while this one waits (another client of the
    // bridge, another process), and the states read before the wait must
    // not undo that. A named bit outside the bitmap is left out here as
    // libboardio would leave it out.
    const unsigned int named = switchByte & usbSwitchBitmap();
    if (setNamedSwitches(named, false) != 1) {
        UTIL::Log_Error(kTag, "Disable usb power group failed");
        return 0;
    }
    sleepMilliseconds(interval);
    if (setNamedSwitches(named, true) != 1) {
        UTIL::Log_Error(kTag, "Eanble usb power group failed");
        return 0;
    }
    return 1;
}

int CHwIoAdapter::GetUsbPowerAvailableUsbPort(int switchNr, char* portNameList, int bufferSize) {
    UTIL::Log_Info(kTag, "GetUsbPowerAvailableUsbPort");
    if (!switchSupported(usbSwitchBitmap(), switchNr)) return -2;
    int result = 0;
    guarded("GetUsbPowerAvailableUsbPort",
            [&] { result = iolib::TeskIoGetUsbPowerAvailableUsbPort(switchNr, portNameList, bufferSize); });
    if (result == 1) {
        UTIL::Log_Info(kTag, "GetUsbPowerAvailableUsbPort(PortNameList=%s)", portNameList);
        return 1;
    }
    if (result == -3) {
        UTIL::Log_Error(kTag, "Fail to GetUsbPowerAvailableUsbPort, need more data size.");
        return -4;
    }
    UTIL::Log_Error(kTag, "Fail to GetUsbPowerAvailableUsbPort.");
    return result;
}

int CHwIoAdapter::GetUsbPowerCorrespondingSwitch(char* portName, int* switchNr) {
    UTIL::Log_Info(kTag, "GetUsbPowerCorrespondingSwitch");
    int result = 0;
    guarded("GetUsbPowerCorrespondingSwitch",
            [&] { result = iolib::TeskIoGetUsbPowerCorrespondingSwitch(portName, switchNr); });
    if (result != 1) {
        UTIL::Log_Error(kTag, "Fail to GetUsbPowerCorrespondingSwitch.");
        return 0;
    }
    UTIL::Log_Info(kTag, "GetUsbPowerCorrespondingSwitch(switch=%d)", *switchNr);
    return 1;
}
