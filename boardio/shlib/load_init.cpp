// Work done while libboardio.so loads: the log settings come from
// config.xml once per process (edits take effect at the next load).
#include "config/log.h"

namespace {

struct LoadLogSettingsAtLoad {
    LoadLogSettingsAtLoad() { boardio::LoadLogSettings(); }
} loadLogSettingsAtLoad;

}  // namespace
