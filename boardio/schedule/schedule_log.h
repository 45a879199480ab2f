// Log tags of the power schedule and the library log it writes to.
#pragma once

#if __has_include("config/log.h")
#include "config/log.h"
#else
// Until the library log is in the tree.
namespace boardio {
inline void Log_Debug(const char*, const char*, ...) {}
inline void Log_Info(const char*, const char*, ...) {}
inline void Log_Error(const char*, const char*, ...) {}
}  // namespace boardio
#endif

namespace powerscheduletask {
inline constexpr const char* kLogTag = "IO/Schedule";
inline constexpr const char* kKybLogTag = "IO/KybSchedule";
using boardio::Log_Debug;
using boardio::Log_Error;
using boardio::Log_Info;
}  // namespace powerscheduletask
