// The real service and a partner host on its LAN: a partner that beats is
// heard and beaten to whatever its announcements do and whichever port or
// subnet of the players' network its heartbeats come through, and no other
// local user of the device takes or fakes its heartbeats.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "common/kyb_announcement.h"
#include "emu/firewall.h"
#include "emu/wmi_device.h"
#include "failover_boards.h"
#include "guardservice_test_support.h"

namespace gstest {
namespace {

using namespace std::chrono_literals;

constexpr quint16 kHeartBeatPort = 9083;
constexpr uint32_t kWitnessAddress = 0x0A000007;  // 10.0.0.7, a further host on eth1

std::string dotted(uint32_t address) {
    in_addr a{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &a, text, sizeof text) ? text : "";
}

// Log lines whose text holds `part`.
int countLoggedWith(const emu::Board& board, const std::string& part) {
    int n = 0;
    for (const auto& l : serviceLog(board)) n += l.text.find(part) != std::string::npos;
    return n;
}

void sendTo(int fd, const QByteArray& datagram, quint16 port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(kLanAddress);
    ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

QByteArray announcement(uint32_t ip, const std::string& key, QList<QString> ids) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = 1;
    r.displayMode = 3;
    multicast::setTextField(r.key, sizeof r.key, QByteArray::fromStdString(key));
    r.edidList = std::move(ids);
    return multicast::buildDeviceAnnouncement(multicast::kyb_multicast_message, r);
}

// The desktop's view: where the list has the partner, its monitor status.
struct View {
    uint32_t listedAt = 0;
    int status = -1;
};

void drain(UdpEnd& desktop, const std::string& key, View& view, std::chrono::milliseconds wait) {
    for (auto r = desktop.next(wait); r; r = desktop.next(0ms)) {
        const auto& p = r->payload;
        if (r->code == 0x40000001 && p.size() >= 4) {
            int32_t count = 0;
            std::memcpy(&count, p.data(), 4);
            view.listedAt = 0;
            size_t at = 4;
            for (int32_t i = 0; i < count && at + 41 <= p.size(); ++i) {
                uint32_t ip = 0;
                int32_t ids = 0;
                std::memcpy(&ip, p.data() + at, 4);
                std::memcpy(&ids, p.data() + at + 4, 4);
                if (std::string(p.data() + at + 8, strnlen(p.data() + at + 8, 33)) == key) view.listedAt = ip;
                at += 41 + 256 * size_t(std::max(ids, 0));
            }
        } else if (r->code == 0x40000003) {
            for (size_t at = 0; at + sizeof(PairedInfoStruct) <= p.size(); at += sizeof(PairedInfoStruct)) {
                PairedInfoStruct e;
                std::memcpy(&e, p.data() + at, sizeof e);
                if (std::string(e.SelfKybKey, strnlen(e.SelfKybKey, sizeof e.SelfKybKey)) == key)
                    view.status = e.heartbeatStatus;
            }
        }
    }
}

void askList(UdpEnd& desktop, const std::string& key, View& view) {
    desktop.send(0x40000001);
    drain(desktop, key, view, 1s);
}

// Sends in half-second turns from a thread (five minutes at most) until
// stopped.
class Turns {
public:
    explicit Turns(std::function<void(int turn)> each)
        : thread_([this, each = std::move(each)] {
              for (int turn = 0; turn < 600 && !stop_; ++turn) {
                  each(turn);
                  std::this_thread::sleep_for(500ms);
              }
          }) {}
    ~Turns() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// This device's heartbeats as the partner hears them at `address`.
class Hearing {
public:
    Hearing(LanHost& host, uint32_t address) {
        host.runThere([&] {
            fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(kHeartBeatPort);
            at.sin_addr.s_addr = htonl(address);
            if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
                ::close(fd_);
                fd_ = -1;
            }
        });
    }
    ~Hearing() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Heartbeats since the last call.
    int take() {
        int n = 0;
        char buffer[512];
        while (::recv(fd_, buffer, sizeof buffer, 0) >= 0) ++n;
        return n;
    }

private:
    int fd_ = -1;
};

// Packets received on a link of the calling thread's namespace.
long long rxPackets(const std::string& link) {
    std::ifstream in("/proc/net/dev");
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name != link) continue;
        std::istringstream fields(line.substr(colon + 1));
        long long bytes = 0, packets = 0;
        fields >> bytes >> packets;
        return packets;
    }
    return -1;
}

// Runs `work` as uid and gid 65534 in a child of the test (the device's
// namespace); its exit status, or -1.
int asNobody(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class PartnerNetworkTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(makeLanAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
        partnerBoard_ = std::make_unique<emu::Board>(emu::createTemporaryBoard("failover"));
        failoverpair::preparePair(board(), *partnerBoard_, SERVICE_CONFIG_DIR);
        emu::firewall::placeScript(board(), programDir());
        partnerKey = failoverpair::keyOf(*partnerBoard_);
    }
    void TearDown() override {
        if (partnerBoard_) std::filesystem::remove_all(partnerBoard_->root());
        BoardTest::TearDown();
    }
    int shownPort() const { return emu::wmi::state(board()).shownPort; }

    // The partner at `address` (a socket of the host's) announcing and
    // beating: listed there, heard, and hearing this device, port 1 shown.
    void partnerUp(UdpEnd& desktop, View& view, Hearing& hears, uint32_t address) {
        ASSERT_TRUE(eventually(
            [&] {
                askList(desktop, partnerKey, view);
                return view.listedAt == address && view.status == 1 && shownPort() == 1 && hears.take() > 0;
            },
            60s))
            << "listed at " << dotted(view.listedAt) << ", status " << view.status << ", shown " << shownPort();
    }
    // For `span`: the partner always heard, port 1 shown, and this device's
    // heartbeats reach it (one every 2 s; a third of them on a busy machine).
    void heardAndBeatenThroughout(UdpEnd& desktop, View& view, Hearing& hears, std::chrono::seconds span) {
        hears.take();
        int down = 0, elsewhere = 0;
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            drain(desktop, partnerKey, view, 1s);
            down += view.status != 1;
            elsewhere += shownPort() != 1;
        }
        EXPECT_EQ(down, 0);
        EXPECT_EQ(elsewhere, 0);
        EXPECT_GE(hears.take(), int(span / 6s));
    }

    std::string partnerKey;

private:
    std::unique_ptr<emu::Board> partnerBoard_;
};

// The partner's announcements stop reaching the device (a switch that
// stops forwarding the group) while it beats on. A witness device that
// announced once, no later than the partner's last record, ages out: the
// partner, as long unannounced, stays listed, heard, and beaten to. Once
// it stops beating too, it ages out and this device's heartbeats stop.
TEST_F(PartnerNetworkTest, APartnerThatBeatsKeepsItsEntryAndThisDevicesHeartbeatsWithoutAnnouncements) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addAddress(kWitnessAddress));
    const int partner = host.udpSocket(kSecondHostAddress), witness = host.udpSocket(kWitnessAddress);
    ASSERT_GE(partner, 0);
    ASSERT_GE(witness, 0);
    Hearing hears(host, kSecondHostAddress);
    ASSERT_TRUE(hears.ok());
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    const QByteArray record = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<bool> announces{true}, beats{true};
    Turns turns([&](int turn) {
        if (announces) sendTo(partner, record, multicast::kAnnouncementPort);
        if (beats && turn % 4 == 0) sendTo(partner, beat, kHeartBeatPort);
    });
    View view;
    partnerUp(*desktop, view, hears, kSecondHostAddress);

    announces = false;
    std::this_thread::sleep_for(1s);  // a turn under way has sent its record
    sendTo(witness, announcement(kWitnessAddress, "feed0000000000000000000000000007", {}),
           multicast::kAnnouncementPort);
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Device [10.0.0.7] not heard for") == 1; }, 150s));
    EXPECT_EQ(countLoggedWith(board(), "Device [10.0.0.9] not heard for"), 0);
    askList(*desktop, partnerKey, view);
    EXPECT_EQ(view.listedAt, kSecondHostAddress);
    heardAndBeatenThroughout(*desktop, view, hears, 12s);
    EXPECT_FALSE(logged(board(), "down, switching the display"));

    beats = false;
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Device [10.0.0.9] not heard for") == 1; }, 150s));
    std::this_thread::sleep_for(3s);  // a send cycle under way when the entry went
    hears.take();
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(hears.take(), 0);
    turns.stop();
    ::close(partner);
    ::close(witness);
    expectCleanStop(service);
}

// The players' network as installers lay it out: the partner's heartbeats
// come in on a second port of the device with no IPv4 address (the
// partner's neighbour entry names that port), or the partner lies in a
// second subnet of the players' port, or inside the wider of two masks of
// the own address. Each is heard and beaten to for half a minute, port 1
// shown, as the partner on the players' own subnet is.
class PlayersNetworkTest : public PartnerNetworkTest {
protected:
    // `device`: ip(8) commands for the device's namespace; `partner`: the
    // partner's address (added to the host's link as `prefix` unless it is
    // the host's own); `barePort`: the host reaches the device through a
    // second link whose device end has no address.
    void heardThrough(std::vector<std::vector<std::string>> device, uint32_t partner, int prefix, bool barePort);
};

TEST_F(PlayersNetworkTest, APartnerBeatingThroughASecondPortWithNoAddressIsHeard) {
    heardThrough({}, kSecondHostAddress, 24, true);
}

TEST_F(PlayersNetworkTest, APartnerInASecondSubnetOfThePlayersPortIsHeard) {
    // The own address (the port's last) stays 10.0.0.5.
    heardThrough({{"addr", "del", "10.0.0.5/24", "dev", "eth0"},
                  {"addr", "add", "10.1.0.5/24", "dev", "eth0"},
                  {"addr", "add", "10.0.0.5/24", "dev", "eth0"}},
                 0x0A010009, 24, false);  // 10.1.0.9
}

TEST_F(PlayersNetworkTest, APartnerInsideTheWiderOfTwoMasksOfTheOwnAddressIsHeard) {
    // The wider mask first, as a board's network set-up may list it.
    heardThrough({{"addr", "del", "10.0.0.5/24", "dev", "eth0"},
                  {"addr", "add", "10.0.0.5/16", "dev", "eth0"},
                  {"addr", "add", "10.0.0.5/24", "dev", "eth0"}},
                 0x0A000709, 16, false);  // 10.0.7.9
}

void PlayersNetworkTest::heardThrough(std::vector<std::vector<std::string>> device, uint32_t partner, int prefix,
                                      bool barePort) {
    for (auto& command : device) ASSERT_TRUE(lanIp(command));
    LanHost host;
    ASSERT_TRUE(host.ok());
    if (partner != kSecondHostAddress) {
        bool added = false;
        ASSERT_TRUE(host.runThere([&] {
            added = lanIp({"addr", "add", dotted(partner) + "/" + std::to_string(prefix), "dev", "eth1"});
        }));
        ASSERT_TRUE(added);
    }
    if (barePort) {
        // host2 (the host's) and bare0 (the device's, up, no address); the
        // host reaches the device's address through it alone.
        bool made = false;
        ASSERT_TRUE(host.runThere([&] {
            made = lanIp({"link", "add", "host2", "type", "veth", "peer", "name", "bare0"}) &&
                   lanIp({"link", "set", "bare0", "netns", std::to_string(::getpid())}) &&
                   lanIp({"link", "set", "host2", "up"}) &&
                   lanIp({"route", "add", dotted(kLanAddress) + "/32", "dev", "host2"});
        }));
        ASSERT_TRUE(made);
        // No reverse-path filtering: the device's route to the partner
        // leaves through eth0.
        for (const char* link : {"all", "default", "bare0"}) {
            std::ofstream filter(std::string("/proc/sys/net/ipv4/conf/") + link + "/rp_filter");
            filter << "0\n";
            ASSERT_TRUE(filter.flush()) << link;
        }
        ASSERT_TRUE(lanIp({"link", "set", "bare0", "up"}));
    }
    const int fd = host.udpSocket(partner);
    ASSERT_GE(fd, 0);
    Hearing hears(host, partner);
    ASSERT_TRUE(hears.ok());
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(waitForLog(board(), " createHeartBeatReceiver IP [10.0.0.5]"));

    const QByteArray record = announcement(partner, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<int> beaten{0};
    Turns turns([&](int turn) {
        sendTo(fd, record, multicast::kAnnouncementPort);
        if (turn % 4 == 0) {
            sendTo(fd, beat, kHeartBeatPort);
            ++beaten;
        }
    });
    View view;
    const long long bareBefore = barePort ? rxPackets("bare0") : 0;
    partnerUp(*desktop, view, hears, partner);
    const int beatenBefore = beaten.load();
    heardAndBeatenThroughout(*desktop, view, hears, 30s);
    EXPECT_GE(beaten.load() - beatenBefore, 10);
    EXPECT_FALSE(logged(board(), "down, switching the display"));
    // Everything the partner sent came in on the bare port.
    if (barePort) {
        EXPECT_GE(rxPackets("bare0") - bareBefore, beaten.load());
    }
    turns.stop();
    ::close(fd);
    expectCleanStop(service);
}

// Another local user (uid 65534) cannot bind beside the service's
// heartbeat or wizard port, address reuse and port reuse asked, at the
// device's address or at any: what arrives there stays the service's.
TEST_F(PartnerNetworkTest, AnotherUserCannotBindBesideTheServicesPorts) {
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(waitForLog(board(), " createHeartBeatReceiver IP [10.0.0.5]"));
    auto wizard = wizardEnd();
    ASSERT_TRUE(wizardLinkUp(*wizard));
    const struct {
        uint32_t address;
        quint16 port;
    } rows[] = {{kLanAddress, 9083}, {INADDR_ANY, 9083}, {kLanAddress, 9088}, {INADDR_ANY, 9088}};
    for (const auto& row : rows) {
        SCOPED_TRACE(dotted(row.address) + ":" + std::to_string(row.port));
        const int status = asNobody([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            const int on = 1;
            if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
                return 101;
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(row.port);
            at.sin_addr.s_addr = htonl(row.address);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return 0;
            return errno == EADDRINUSE ? 1 : 102;
        });
        EXPECT_EQ(status, 1) << "0: bound beside the service";
    }
    expectCleanStop(service);
}

// Another local user (uid 65534) holds the heartbeat port at the device's
// address when the service starts, until the unheard partner's display is
// taken, and lets it go while the partner beats: the service says so once,
// and from then on hears the partner, beats to it and shows port 1 again,
// without a restart.
TEST_F(PartnerNetworkTest, APortAnotherUserHeldAtTheStartIsTakenOnceItGoes) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    const int partner = host.udpSocket(kSecondHostAddress);
    ASSERT_GE(partner, 0);
    Hearing hears(host, kSecondHostAddress);
    ASSERT_TRUE(hears.ok());

    // The other user's socket: a child of the test that says when it is
    // bound and holds the port until the pipe closes (the service started
    // later inherits no end of it).
    int bound[2], stop[2];
    ASSERT_EQ(::pipe2(bound, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(stop[1]);
        ::close(bound[0]);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kHeartBeatPort);
        at.sin_addr.s_addr = htonl(kLanAddress);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) ::_exit(101);
        (void)!::write(bound[1], "b", 1);
        pollfd p{stop[0], POLLIN, 0};
        ::poll(&p, 1, 300000);
        ::_exit(0);
    }
    ::close(stop[0]);
    ::close(bound[1]);
    ASSERT_GT(holder, 0);
    char b = 0;
    ASSERT_EQ(::read(bound[0], &b, 1), 1) << "the other user's bind failed";
    ::close(bound[0]);

    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Binding failed") > 0; }));
    const QByteArray record = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    Turns turns([&](int turn) {
        sendTo(partner, record, multicast::kAnnouncementPort);
        if (turn % 4 == 0) sendTo(partner, beat, kHeartBeatPort);
    });
    // The partner beats to the other user, unheard: its display is taken.
    ASSERT_TRUE(eventually([&] { return shownPort() == 2; }, 60s)) << "shown " << shownPort();
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    View view;
    partnerUp(*desktop, view, hears, kSecondHostAddress);
    heardAndBeatenThroughout(*desktop, view, hears, 12s);
    // One line for the whole time the port was held.
    EXPECT_EQ(countLoggedWith(board(), "Binding failed"), 1);
    turns.stop();
    ::close(partner);
    expectCleanStop(service);
}

// The partner stops beating (its records go on) while another local user
// sends its key to the device's address every half second from an unbound
// socket, so from the device's own address: it counts for nothing, and the
// display moves to port 2.
TEST_F(PartnerNetworkTest, HeartbeatsFromAnAddressOfThisDeviceCountForNothing) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    const int partner = host.udpSocket(kSecondHostAddress);
    ASSERT_GE(partner, 0);
    Hearing hears(host, kSecondHostAddress);
    ASSERT_TRUE(hears.ok());
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    const QByteArray record = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<bool> beats{true};
    Turns turns([&](int turn) {
        sendTo(partner, record, multicast::kAnnouncementPort);
        if (beats && turn % 4 == 0) sendTo(partner, beat, kHeartBeatPort);
    });
    View view;
    partnerUp(*desktop, view, hears, kSecondHostAddress);

    // The other user's sender: a child of the test, ended by the pipe's close.
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t forger = ::fork();
    if (forger == 0) {
        ::close(stop[1]);
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(100);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kHeartBeatPort);
        to.sin_addr.s_addr = htonl(kLanAddress);
        int sent = 0;
        for (int i = 0; i < 600; ++i) {
            sent += ::sendto(fd, beat.constData(), size_t(beat.size()), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to) == beat.size();
            pollfd p{stop[0], POLLIN, 0};
            if (::poll(&p, 1, 500) != 0) break;
        }
        // Its loop ran through the silence: a datagram every half second.
        ::_exit(sent >= 16 ? 0 : 103);
    }
    ::close(stop[0]);
    ASSERT_GT(forger, 0);
    beats = false;
    EXPECT_TRUE(eventually([&] { return shownPort() == 2; }, 60s)) << "shown " << shownPort();
    EXPECT_TRUE(logged(board(), "KYB [10.0.0.9] down, switching the display"));
    ::close(stop[1]);
    int status = 0;
    EXPECT_EQ(::waitpid(forger, &status, 0), forger);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    turns.stop();
    ::close(partner);
    expectCleanStop(service);
}

}  // namespace
}  // namespace gstest
