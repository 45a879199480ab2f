#include "pair_netns.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "common/net_interfaces.h"
#include "platform/process.h"

namespace pairnetns {

using namespace std::chrono_literals;

bool waitForLink(bool needRunning) {
    for (int i = 0; i < 250; ++i) {
        for (const auto& l : playerfailover::systemInterfaces())
            if (l.name == "enp1s0" &&
                (!needRunning || (l.flags.testFlag(QNetworkInterface::IsRunning) && !l.ipv4.isEmpty())))
                return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

namespace {

bool configure(const char* address) {
    return ip({"addr", "add", address, "dev", "enp1s0"}) && ip({"link", "set", "enp1s0", "up"}) &&
           ip({"route", "add", "224.0.0.0/4", "dev", "enp1s0"});
}

}  // namespace

std::string netnsOf(const std::string& pid) {
    char buf[128] = {};
    ssize_t n = ::readlink(("/proc/" + pid + "/ns/net").c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool freshNamespace(const std::vector<std::string>& others) {
    const std::string own = netnsOf("self");
    if (own.empty()) return false;
    for (const auto& o : others)
        if (own == o) return false;
    const auto links = playerfailover::systemInterfaces();
    return links.size() == 1 && links.front().name == "lo";
}

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) std::fprintf(stderr, "ip failed: %s\n", r.errorOutput.c_str());
    return r.ok();
}

std::string selfExe() {
    char self[4096] = {};
    return ::readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? std::string(self) : std::string();
}

int bringUpFirstEnd() {
    if (!waitForLink(false)) return 6;
    if (!configure("10.200.0.1/24")) return 5;
    return waitForLink(true) ? 0 : 6;
}

int linkToFirst(const std::string& testNs, const std::string& firstNs, const std::string& firstPid) {
    if (!freshNamespace({testNs, firstNs})) return 3;
    // The other end goes to the first namespace, only when it is the one
    // the first device checked.
    const std::string target = netnsOf(firstPid);
    if (target != firstNs || target == testNs) return 3;
    if (!ip({"link", "add", "enp1s0", "type", "veth", "peer", "name", "enp1s0", "netns", firstPid}) ||
        !configure("10.200.0.2/24"))
        return 5;
    return waitForLink(true) ? 0 : 6;
}

}  // namespace pairnetns
