// wizard_device_host WIZARD_NETNS WIZARD_PID INDEX fake [v6only]
// wizard_device_host WIZARD_NETNS WIZARD_PID INDEX exec PROGRAM
//
// One device of the wizard's test network. Runs in a fresh network
// namespace (boardemu-nsrun, with a host name of its own), checks that it
// is neither the wizard's nor any other than a fresh one (only "lo"), then
// adds a veth pair: "enp1s0" here, "wdevINDEX" handed to the wizard's
// namespace, which joins it to its bridge. Takes 10.201.0.(10+INDEX)/24 and
// fd42::(10+INDEX)/64, the multicast route, and waits for the link; with
// WIZARD_DEVICE_SECOND_ADDRESS set, also 10.201.0.(110+INDEX)/24.
//   fake  a small device: announces itself (type 2, key from the board's
//         machine id, the namespace's host name) every 100 ms on both
//         groups (v6only: only ff12::2115) and answers every command on port 9088, for at most 120 s
//   exec  runs PROGRAM (the board in BOARDEMU_TREE), as the device's service
// Exits 3 when not in a fresh namespace, 5 when `ip` fails, 6 when the link
// never comes up, 127 when PROGRAM cannot run.
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSysInfo>
#include <QTimer>
#include <QUdpSocket>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/kyb_announcement.h"
#include "common/net_interfaces.h"
#include "common/wizard_link_header.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

using namespace std::chrono_literals;

std::string netnsOf(const std::string& pid) {
    char buf[128] = {};
    const ssize_t n = ::readlink(("/proc/" + pid + "/ns/net").c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool freshNamespace(const std::string& wizardNs) {
    const std::string own = netnsOf("self");
    if (own.empty() || own == wizardNs || own == netnsOf("1")) return false;
    const auto links = playerfailover::systemInterfaces();
    return links.size() == 1 && links.front().name == "lo";
}

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) std::fprintf(stderr, "ip failed: %s\n", r.errorOutput.c_str());
    return r.ok();
}

bool linkRunning() {
    for (int i = 0; i < 500; ++i) {
        for (const auto& l : playerfailover::systemInterfaces())
            if (l.name == "enp1s0" && l.flags.testFlag(QNetworkInterface::IsRunning) && !l.ipv4.isEmpty()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

int fakeDevice(int argc, char** argv, uint32_t ownIp, bool v6only) {
    QCoreApplication app(argc, argv);
    const auto id = platform::readFile("/etc/machine-id", 4096);
    const QByteArray key =
        QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5).toHex();
    ConfigKYBDetail own;
    own.ip = ownIp;
    own.ports = 1;
    own.displayMode = 1;
    multicast::setTextField(own.key, sizeof own.key, key);
    multicast::setHostNameField(own, QSysInfo::machineHostName());
    own.edidList = {QStringLiteral("FAKE-PANEL")};
    const QByteArray announcement = multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails, own);

    QUdpSocket announcer;
    QUdpSocket commands;
    if (!commands.bind(QHostAddress(QHostAddress::AnyIPv4), wizard::kServicePort)) return 5;
    QObject::connect(&commands, &QUdpSocket::readyRead, [&] {
        while (commands.hasPendingDatagrams()) {
            const QNetworkDatagram d = commands.receiveDatagram();
            const QByteArray bytes = d.data();
            const auto h = wizard::readCommandHeader(bytes.constData(), bytes.size());
            if (!h) continue;
            const int32_t one = 1;
            commands.writeDatagram(wizard::packAnswer({ownIp, h->functionId, h->seqId, 1, 4},
                                                      reinterpret_cast<const char*>(&one)),
                                   d.senderAddress(), wizard::kWizardPort);
        }
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        announcer.writeDatagram(announcement, QHostAddress(QString::fromLatin1(multicast::kGroupAddressV6)),
                                multicast::kAnnouncementPort);
        if (!v6only)
            announcer.writeDatagram(announcement, QHostAddress(QString::fromLatin1(multicast::kGroupAddressV4)),
                                    multicast::kAnnouncementPort);
    });
    tick.start(100);
    QTimer::singleShot(120s, &app, &QCoreApplication::quit);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    // Never outlive the test that made the network.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string wizardNs = argv[1], wizardPid = argv[2], mode = argv[4];
    const int index = std::stoi(argv[3]);
    if (index < 1 || index > 99 || !freshNamespace(wizardNs)) return 3;
    // The other end goes only to the namespace the wizard named.
    if (netnsOf(wizardPid) != wizardNs) return 3;
    const std::string address = "10.201.0." + std::to_string(10 + index);
    if (!ip({"link", "add", "enp1s0", "type", "veth", "peer", "name", "wdev" + std::to_string(index), "netns",
             wizardPid}) ||
        !ip({"addr", "add", address + "/24", "dev", "enp1s0"}) ||
        !ip({"-6", "addr", "add", "fd42::" + std::to_string(10 + index) + "/64", "dev", "enp1s0", "nodad"}) ||
        !ip({"link", "set", "enp1s0", "up"}) || !ip({"route", "add", "224.0.0.0/4", "dev", "enp1s0"}))
        return 5;
    if (!linkRunning()) return 6;
    // A second address on the same subnet, added last: the device's service
    // states it (the last one), while its unbound sends still leave from the
    // first, the route's source.
    if (qEnvironmentVariableIsSet("WIZARD_DEVICE_SECOND_ADDRESS") &&
        !ip({"addr", "add", "10.201.0." + std::to_string(110 + index) + "/24", "dev", "enp1s0"}))
        return 5;
    std::printf("ready %s\n", address.c_str());
    std::fflush(stdout);
    if (mode == "fake")
        return fakeDevice(argc, argv, QHostAddress(QString::fromStdString(address)).toIPv4Address(),
                          argc >= 6 && std::string(argv[5]) == "v6only");
    if (mode == "exec" && argc >= 6) {
        ::execv(argv[5], argv + 5);
        return 127;
    }
    return 2;
}
