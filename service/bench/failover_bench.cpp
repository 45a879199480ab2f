// The failover switch time on two devices (the two-device run of the tests,
// each device in namespaces of its own): from B's hot-plug read that finds
// HDMI port 1 lost to A's switch of the display to port 2, and from B's read
// that finds it back to A's switch to port 1, both from the devices' request
// logs. Each against the bound the intervals give: silence (more than 7
// whole seconds, so 8) + the 2 s check + the 5 s WMI cycle + 5 s for the LED
// write queued ahead of the switch; back: the 2 s heartbeat + the 2 s check
// + the 5 s cycle + the LED write. Goal: ratio at most 1.
//
//   failover_bench [--scale=N]   the service's intervals divided by N (1)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "failover_boards.h"
#include "platform/process.h"

namespace {

struct Phases {
    long long unplug = -1;
    long long replug = -1;
};

Phases readPhases(const emu::Board& a) {
    Phases p;
    std::istringstream in(a.readFile(failoverpair::kPhasesFile).value_or(""));
    std::string name;
    long long ns = 0;
    while (in >> name >> ns) {
        if (name == "unplug") p.unplug = ns;
        if (name == "replug") p.replug = ns;
    }
    return p;
}

// The first request of a method for a port at or after a time.
std::optional<long long> firstAfter(const emu::Board& board, unsigned method, int port, long long after) {
    for (const auto& c : emu::wmi::requests(board))
        if (c.code == emu::wmi::requestCode(method) && c.block[0] == port && c.timeNs >= after) return c.timeNs;
    return std::nullopt;
}

void report(const char* what, std::optional<long long> from, std::optional<long long> to, double boundSeconds) {
    if (!from || !to || *to < *from) {
        std::printf("%-22s not measured\n", what);
        return;
    }
    const double seconds = double(*to - *from) / 1e9;
    const double ratio = seconds / boundSeconds;
    std::printf("%-22s %7.2f s   bound %6.2f s   ratio %.2f (%s)\n", what, seconds, boundSeconds, ratio,
                ratio <= 1.0 ? "within the goal" : "over the goal");
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scale=", 8) == 0) scale = std::max(1, std::atoi(argv[i] + 8));
    char ownNs[128] = {};
    if (::readlink("/proc/self/ns/net", ownNs, sizeof ownNs - 1) <= 0) return 2;
    // This process on an empty board of its own, as the tests run: the
    // boards' paths are the emulated ones.
    const auto base = emu::createTemporaryBoard("empty");
    base.activate();
    const auto a = emu::createTemporaryBoard("failover");
    const auto b = emu::createTemporaryBoard("failover");
    failoverpair::preparePair(a, b, SERVICE_CONFIG_DIR);
    std::printf("failover switch, two devices, intervals / %d\n", scale);
    std::fflush(stdout);
    platform::RunOptions o;
    o.timeout = std::chrono::seconds(700);
    const auto r = platform::spawnAndCapture(
        {BOARDEMU_NSRUN, "--hostname", "player-a", FAILOVER_PAIR_PROBE, "first", ownNs, a.root(), b.root(),
         BOARDEMU_NSRUN, std::to_string(scale)},
        o);
    if (!r.ok()) {
        std::fprintf(stderr, "the two-device run failed (%d):\n%s\n%s\n", r.exitCode, r.output.c_str(),
                     r.errorOutput.c_str());
        return 1;
    }
    const Phases p = readPhases(a);
    const double s = double(scale);
    const auto lost = firstAfter(b, emu::wmi::kHotPlug, 1, p.unplug);
    report("switch to port 2", lost, firstAfter(a, emu::wmi::kSwitchDisplay, 2, p.unplug),
           (8.0 + 2.0 + 5.0 + 5.0) / s);
    const auto back = firstAfter(b, emu::wmi::kHotPlug, 1, p.replug);
    report("switch back to port 1", back, firstAfter(a, emu::wmi::kSwitchDisplay, 1, p.replug),
           (2.0 + 2.0 + 5.0 + 5.0) / s);
    std::error_code ec;
    std::filesystem::remove_all(a.root(), ec);
    std::filesystem::remove_all(b.root(), ec);
    std::filesystem::remove_all(base.root(), ec);
    return 0;
}
