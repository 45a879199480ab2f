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

// The words boardctld understands; true when `sender` posted it.
bool NotifyIoCtrlServiceWdtStart();
bool NotifyIoCtrlServiceWdtStop();
bool NotifyIoCtrlServiceFanControlUpdateSetting();
bool NotifyIoCtrlServiceGpioRestore();
