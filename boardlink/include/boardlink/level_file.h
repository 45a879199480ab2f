// The log level a settings file gives, read by the same rule on both sides
// of the bridge: libboardlink reads "./config.xml", boardlinkd the
// config.xml that libboardio takes its own level from.
#pragma once

#include <string>

namespace boardlink::protocol {

// The file's element "Config" holds "MinLogLevel": "DEBUG" gives 0,
// "ERROR" 2, anything else (a missing or broken file included) 1. Words are
// compared exactly.
int logLevelInFile(const std::string& path);

}  // namespace boardlink::protocol
