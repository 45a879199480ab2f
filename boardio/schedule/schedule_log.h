// The library log, with the power schedule's tags.
#pragma once

#include "config/log.h"

namespace powerscheduletask {
inline constexpr const char* kLogTag = boardio::SCHEDULE_LOG_TAG;
inline constexpr const char* kKybLogTag = boardio::KYB_SCHEDULE_LOG_TAG;
using boardio::Log_Debug;
using boardio::Log_Error;
using boardio::Log_Info;
}  // namespace powerscheduletask
