// The outside tools the emulated board answers for. Each back-end that runs a
// tool adds its stand-in here.
#include "emu/standin.h"
#include "standins/LTeskIotSetupMod.h"
#include "standins/cat.h"
#include "standins/dmidecode.h"
#include "standins/firewall.h"
#include "standins/modprobe.h"
#include "standins/net_tools.h"
#include "standins/reboot.h"
#include "standins/shutdown.h"
#include "standins/systemctl.h"

namespace emu {

platform::RunResult exitWith(int code, std::string output) {
    platform::RunResult r;
    r.started = true;
    r.exited = true;
    r.exitCode = code;
    r.output = std::move(output);
    return r;
}

platform::RunResult exitWith(int code, std::string output, const std::string& errorOutput,
                             const platform::RunOptions& options) {
    auto r = exitWith(code, std::move(output));
    if (options.mergeStderr)
        r.output += errorOutput;
    else
        r.errorOutput = errorOutput;
    return r;
}

std::vector<StandInEntry> makeStandIns() {
    return {
        {"cat", catStandIn},           {"LTeskIotSetupMod", fwsetupToolStandIn}, {"dmidecode", dmidecodeStandIn},
        {"modprobe", modprobeStandIn}, {"systemctl", systemctlStandIn}, {"shutdown", shutdownStandIn},
        {"ip", ipStandIn},             {"ping", pingStandIn},
        {"firewall.sh", firewallStandIn}, {"reboot", rebootStandIn},
    };
}

}  // namespace emu
