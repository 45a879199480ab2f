// Hand-off to boardctld, the hardware control service: its systemd unit is
// started when it is not running, and one-word commands reach its queue
// through the `sender` tool. Each function runs its command from an argument
// vector and waits for it; success is the program having run and exited 0.
#pragma once

// The unit name and the sender tool.
inline constexpr const char* kIoCtrlServiceUnit = "teskhwioctrl";
inline constexpr const char* kIoCtrlSenderPath = "/usr/lib/Brivanta/sender";

// `systemctl is-active teskhwioctrl --quiet` exited 0.
bool IsIoCtrlServiceExist();
// Starts the unit when it is not active; the start's own result is not looked at.
void StartIoCtrlService();

// The words boardctld understands; true when `sender` posted it. Only
// WDT_START, which follows a start of the unit, waits for a daemon still
// opening its queue; the others fail at once when no daemon has opened it.
// WDT_STOP is true also then: no daemon clears the watchdog.
bool NotifyIoCtrlServiceWdtStart();
bool NotifyIoCtrlServiceWdtStop();
bool NotifyIoCtrlServiceFanControlUpdateSetting();
bool NotifyIoCtrlServiceGpioRestore();
