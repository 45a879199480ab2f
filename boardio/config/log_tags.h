// Module tags of the log ("[tag] : text"). Modules without a constant here
// pass their own literal tag.
#pragma once

namespace boardio {

inline constexpr const char* BEEP_LOG_TAG = "IO/BEEP";
inline constexpr const char* BOARDSTR_LOG_TAG = "IO/BoadString";
inline constexpr const char* CMUTEXT_LOG_TAG = "IO/CMutex";
inline constexpr const char* CONFIGUPDATER_LOG_TAG = "ConfigUpdater";
inline constexpr const char* DISPLAY_LOG_TAG = "IO/Display";
inline constexpr const char* ECFAN_CTL_LOG_TAG = "IO/EcFanCtrl";
inline constexpr const char* ECGPIO_LOG_TAG = "IO/EcGpio";
inline constexpr const char* FAN_CTL_LOG_TAG = "IO/FanControl";
inline constexpr const char* GPIO_TAG = "IO/CommonGpio";
inline constexpr const char* HWM_LOG_TAG = "IO/HwmMonitor";
inline constexpr const char* I2C_LOG_TAG = "IO/I2C";
inline constexpr const char* KYB_SCHEDULE_LOG_TAG = "IO/KybSchedule";
inline constexpr const char* PORTIO_ADAPTER_LOG_TAG = "PortIO";
inline constexpr const char* SCHEDULE_LOG_TAG = "IO/Schedule";
inline constexpr const char* SIOFAN_CTL_LOG_TAG = "IO/SioFanCtrl";
inline constexpr const char* GPIO_LOG_TAG = "IO/Gpio";
inline constexpr const char* WMI_CMD_LOG_TAG = "IO/WmiCmd";
inline constexpr const char* WMI_CTL_LOG_TAG = "WmiControl";
inline constexpr const char* XMLHELPER_LOG_TAG = "XmlHelper";

// Tag of the exported functions' own lines.
inline constexpr const char* TESKIOLIB_LOG_TAG = "TeskIoLib";

}  // namespace boardio
