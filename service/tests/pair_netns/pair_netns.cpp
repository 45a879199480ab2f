/*
 * Joins two processes in separate network namespaces by one veth link, changing things with `ip`
 * and checking them through the interface list. bringUpFirstEnd() polls until enp1s0 appears in
 * its namespace, which happens when linkToFirst() in the other process makes the pair. Each side
 * then configures its own end and waits for it to run, so the two must be running at the same
 * time.
 */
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
    const auto until = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        for (const auto& l : playerfailover::systemInterfaces())
            if (l.name == "enp1s0" &&
                (!needRunning || (l.flags.testFlag(QNetworkInterface::IsRunning) && !l.ipv4.isEmpty())))
                return true;
        // The time is checked after the look at the interfaces, so a link that appears during the
        // last sleep is still found.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
}

namespace {

// Stops at the first command that fails. The route comes last because the kernel refuses one over
// a device that is down; without it multicast has no way out, as the namespace has no default
// route.
bool configure(const char* address) {
    return ip({"addr", "add", address, "dev", "enp1s0"}) && ip({"link", "set", "enp1s0", "up"}) &&
           ip({"route", "add", "224.0.0.0/4", "dev", "enp1s0"});
}

}  // namespace

std::string netnsOf(const std::string& pid) {
    char buf[128] = {};
    // readlink() writes no terminator, so its result sets the length. The link text holds the
    // namespace's inode number, so equal texts mean the same namespace.
    ssize_t n = ::readlink(("/proc/" + pid + "/ns/net").c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool freshNamespace(const std::vector<std::string>& others) {
    const std::string own = netnsOf("self");
    // Without its own name the comparison below would prove nothing, so an unreadable one counts
    // as not fresh.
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
    // The buffer is zeroed and one byte is held back, so the path is terminated.
    char self[4096] = {};
    return ::readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? std::string(self) : std::string();
}

int bringUpFirstEnd() {
    // Asks only for presence: the address is added by configure() below, so waiting for a running
    // link here would time out.
    if (!waitForLink(false)) {
        std::fputs("first: the second device's end of the link never came\n", stderr);
        return 6;
    }
    if (!configure("10.200.0.1/24")) return 5;
    if (waitForLink(true)) return 0;
    std::fputs("first: the link never came up with its address\n", stderr);
    return 6;
}

int linkToFirst(const std::string& testNs, const std::string& firstNs, const std::string& firstPid) {
    if (!freshNamespace({testNs, firstNs})) {
        std::fputs("second: not in a fresh network namespace of its own\n", stderr);
        return 3;
    }
    // The other end goes to the first namespace, only when it is the one
    // the first device checked.
    const std::string target = netnsOf(firstPid);
    if (target != firstNs || target == testNs) {
        std::fputs("second: the first device is not in the namespace it checked\n", stderr);
        return 3;
    }
    // Both ends can be called enp1s0 because the peer is created directly in the other namespace.
    if (!ip({"link", "add", "enp1s0", "type", "veth", "peer", "name", "enp1s0", "netns", firstPid}) ||
        !configure("10.200.0.2/24"))
        return 5;
    // A veth end runs only while its peer is up as well, so this also waits for the first process
    // to configure its end.
    if (waitForLink(true)) return 0;
    std::fputs("second: the link never came up with its address\n", stderr);
    return 6;
}

}  // namespace pairnetns
