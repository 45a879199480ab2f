// net_probe PARENT_NETNS
// Checks that it runs in a fresh network namespace (not PARENT_NETNS, only
// the loopback link), makes a veth pair there with enp1s0 on 10.200.0.1/24
// and prints what the device address functions see:
//   ip <hex>
//   <label> <address>     one line per labelled address
// Exits 3 outside a private namespace, 4 when the namespace is not fresh,
// 5 when `ip` fails, 6 when the link never comes up.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/kyb_ip_address.h"
#include "platform/process.h"

namespace {

std::string netns() {
    char buf[128] = {};
    ssize_t n = ::readlink("/proc/self/ns/net", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) std::fprintf(stderr, "ip failed: %s\n", r.errorOutput.c_str());
    return r.ok();
}

bool enpRunning() {
    for (const auto& i : playerfailover::systemInterfaces())
        if (i.name == "enp1s0" && i.flags.testFlag(QNetworkInterface::IsRunning) && !i.ipv4.isEmpty()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string own = netns();
    if (own.empty() || own == argv[1]) return 3;
    const auto before = playerfailover::systemInterfaces();
    if (before.size() != 1 || before.front().name != "lo") return 4;

    // Only inside the namespace made for this run.
    if (!ip({"link", "add", "enp1s0", "type", "veth", "peer", "name", "peer1s0"}) ||
        !ip({"addr", "add", "10.200.0.1/24", "dev", "enp1s0"}) || !ip({"link", "set", "peer1s0", "up"}) ||
        !ip({"link", "set", "enp1s0", "up"}))
        return 5;
    // The kernel reports the carrier a little after the link is set up.
    bool up = false;
    for (int i = 0; i < 150 && !(up = enpRunning()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!up) return 6;

    playerfailover::KYBIPAddress address;
    std::printf("ip %08x\n", address.getIP());
    address.fillDataIntoMap();
    const auto labelled = address.getAllActiveNetworks();
    for (auto it = labelled.cbegin(); it != labelled.cend(); ++it)
        std::printf("%s %s\n", it.key().toUtf8().constData(), it.value().toString().toUtf8().constData());
    return 0;
}
