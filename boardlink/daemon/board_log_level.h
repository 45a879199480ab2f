// Whether libboardio's log keeps debug lines. The library reads
// "MinLogLevel" from config.xml in its settings folder once, while it
// loads, and offers no call to ask; the daemon reads the same file by the
// same rule once at its start, so it builds no debug text the library
// would drop.
#pragma once

#include <string>

namespace boardlink::daemon {

// libboardio's config.xml: in "/usr/lib/Brivanta" when that folder exists,
// otherwise in the folder libboardio was loaded from.
std::string boardConfigFile();

// "MinLogLevel" there is "DEBUG".
bool boardLogKeepsDebug();

}  // namespace boardlink::daemon
