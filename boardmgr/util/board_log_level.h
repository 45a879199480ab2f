// Whether libboardio's log keeps debug lines. The library reads
// "MinLogLevel" from config.xml in its settings folder once, while it
// loads, and offers no call to ask; libboardmgr (and boardlinkd, which
// embeds it) reads the same file by the same rule once, so neither builds
// a debug text the library would drop.
#pragma once

#include <string>

namespace UTIL {

// libboardio's config.xml: in "/usr/lib/Brivanta" when that folder exists,
// otherwise in the folder libboardio was loaded from.
std::string BoardConfigFile();

// "MinLogLevel" there is "DEBUG", read now.
bool BoardLogKeepsDebug();

// BoardLogKeepsDebug() as read on the first call in the process: what
// Log_Debug and TeskCHwIoManager::Logger::Debug go by.
bool DebugLinesKept();

// Tests only: 1 kept, 0 dropped, -1 the file is read again at the next
// DebugLinesKept(). A test process links libboardio in, whose level is set
// by the test rather than loaded from the file.
void SetDebugLinesKeptForTesting(int kept);

}  // namespace UTIL
