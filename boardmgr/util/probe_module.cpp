#include "platform/host.h"
#include "util/util.h"

namespace UTIL {

bool ProbeModule(const std::string& name) {
    platform::RunResult r = platform::run({"modprobe", name});
    if (!r.started) return false;
    std::string out = r.output.substr(0, 501);
    if (!out.empty()) {
        Log_Error("UTIL", "Get ProbeModule %s", out.c_str());
        return false;
    }
    // modprobe reports a module it could not load on stderr with a failing
    // exit status: that module is not loaded.
    if (!r.exited || r.exitCode != 0) {
        std::string err = r.errorOutput.substr(0, 501);
        Log_Error("UTIL", "Get ProbeModule %s", err.empty() ? name.c_str() : err.c_str());
        return false;
    }
    return true;
}

}  // namespace UTIL
