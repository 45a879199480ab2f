// The log level a settings file gives, by libboardio's rule for its
// config.xml. Read by the programs around the library that must know its
// level without asking it (it offers no call for that): libboardmgr and
// boardlinkd for libboardio's own file, libboardlink for "./config.xml".
#pragma once

#include <string>

namespace boardio {

// The file's element "Config" holds "MinLogLevel": "DEBUG" gives 0,
// "ERROR" 2, anything else (a missing or broken file included) 1. Words are
// compared exactly.
int logLevelInFile(const std::string& path);

}  // namespace boardio
