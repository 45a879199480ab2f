// Discovery and the heartbeat as hosts on the device's LAN meet them: one
// host announces two hundred made-up devices (from forged source
// addresses) and sends heartbeats with the paired partner's key, the
// partner (another host) announces itself and beats, then falls silent.
// Neither host can keep the partner out of the list, nor keep it "heard"
// once it is silent: the display still moves. Records naming an address
// other than their source count for nothing, and a listed partner's entry
// stays at its address while that address announces.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <QThread>

#include "common/kyb_announcement.h"
#include "common/kyb_ip_address.h"
#include "common/program_directory.h"
#include "emu/firewall.h"
#include "emu/profiles.h"
#include "emu/wdt_device.h"
#include "emu/wmi_device.h"
#include "failover_boards.h"
#include "guardservice_test_support.h"
#include "heartbeat_message_sender.h"

namespace gstest {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kFlooderAddress = 0x0A000007;  // 10.0.0.7, a further host on eth1
constexpr quint16 kHeartBeatPort = 9083;

// What the desktop's end has heard so far: the last device list and the
// partner's last monitor status.
struct DesktopView {
    struct Device {
        uint32_t ip = 0;
        std::string key;
    };
    std::vector<Device> devices;
    bool haveList = false;
    int partnerStatus = -1;  // -1: not monitored yet
    uint32_t partnerMonitoredAt = 0;
    int partnerReports = 0;  // monitor lists naming the partner
    int partnerDownReports = 0;
};

void take(const Reply& r, const std::string& partnerKey, DesktopView& view) {
    const auto& p = r.payload;
    if (r.code == 0x40000001 && p.size() >= 4) {
        // count, then per device: address, id count, 33-byte key, 256 bytes an id.
        int32_t count = 0;
        std::memcpy(&count, p.data(), 4);
        view.devices.clear();
        size_t at = 4;
        for (int32_t i = 0; i < count && at + 41 <= p.size(); ++i) {
            DesktopView::Device d;
            int32_t ids = 0;
            std::memcpy(&d.ip, p.data() + at, 4);
            std::memcpy(&ids, p.data() + at + 4, 4);
            d.key.assign(p.data() + at + 8, strnlen(p.data() + at + 8, 33));
            view.devices.push_back(d);
            at += 41 + 256 * size_t(std::max(ids, 0));
        }
        view.haveList = true;
    } else if (r.code == 0x40000003) {
        for (size_t at = 0; at + sizeof(PairedInfoStruct) <= p.size(); at += sizeof(PairedInfoStruct)) {
            PairedInfoStruct e;
            std::memcpy(&e, p.data() + at, sizeof e);
            if (std::string(e.SelfKybKey, strnlen(e.SelfKybKey, sizeof e.SelfKybKey)) != partnerKey) continue;
            view.partnerStatus = e.heartbeatStatus;
            view.partnerMonitoredAt = e.ipAddress;
            ++view.partnerReports;
            if (e.heartbeatStatus != 1) ++view.partnerDownReports;
        }
    }
}

// Everything the desktop's end holds now, and what comes within `wait`.
void drain(UdpEnd& desktop, const std::string& partnerKey, DesktopView& view, std::chrono::milliseconds wait) {
    for (auto r = desktop.next(wait); r; r = desktop.next(0ms)) take(*r, partnerKey, view);
}

// Asks the desktop's end for the device list and takes what comes within a
// second.
void askList(UdpEnd& desktop, const std::string& partnerKey, DesktopView& view) {
    desktop.send(0x40000001);
    drain(desktop, partnerKey, view, 1s);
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

// A type-1 record as a device announces itself (persistent display mode
// unless said).
QByteArray announcement(uint32_t ip, const std::string& key, QList<QString> ids, int displayMode = 3) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = 1;
    r.displayMode = displayMode;
    multicast::setTextField(r.key, sizeof r.key, QByteArray::fromStdString(key));
    r.edidList = std::move(ids);
    return multicast::buildDeviceAnnouncement(multicast::kyb_multicast_message, r);
}

// A device's record as it re-announces it changed: one port in normal
// display mode (`turn` 0), two in persistent mode (1).
QByteArray changedRecord(uint32_t ip, const std::string& key, int turn, QList<QString> ids = {}) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = 1 + turn;
    r.displayMode = 1 + 2 * turn;
    multicast::setTextField(r.key, sizeof r.key, QByteArray::fromStdString(key));
    r.edidList = std::move(ids);
    return multicast::buildDeviceAnnouncement(multicast::kyb_multicast_message, r);
}

class LanFloodTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(makeLanAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
        // This board paired with the partner's key, failover on and set up.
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

    std::string partnerKey;

private:
    std::unique_ptr<emu::Board> partnerBoard_;
};

// The 200-key flood fills the list; the partner that announces after it is
// listed all the same (a flooded entry makes room), monitored and heard;
// once it stops beating, the flooder's heartbeats with its key, from an
// address off the players' subnet that never announced the key, count for
// nothing and the display moves to port 2.
TEST_F(LanFloodTest, AFloodedListAndForeignHeartbeatsCannotHoldThePartnerOff) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addAddress(kFlooderAddress));
    const int partner = host.udpSocket(kSecondHostAddress);
    const int flooder = host.udpSocket(kFlooderAddress);
    struct Close {
        int a, b;
        ~Close() {
            if (a >= 0) ::close(a);
            if (b >= 0) ::close(b);
        }
    } close{partner, flooder};
    ASSERT_GE(partner, 0);
    ASSERT_GE(flooder, 0);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    // Two hundred devices with keys of their own in about a second: three
    // times what the list holds besides this device. A record counts only
    // from the address it states, so the host forges each source.
    std::mt19937 random(61);
    for (uint32_t i = 0; i < 200; ++i) {
        std::string key(32, '0');
        for (auto& c : key) c = "0123456789abcdef"[random() % 16];
        const int forged = host.forgingSocket(0x0A010000 + i);
        ASSERT_GE(forged, 0);
        sendTo(forged, announcement(0x0A010000 + i, key, {}), multicast::kAnnouncementPort);
        ::close(forged);
        std::this_thread::sleep_for(1ms);
    }
    // A hundred and thirty-six of them find the list full (one line a second
    // says so, with the count).
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Device list full, announcement of") >= 1; }))
        << "the flood did not fill the list";

    // The partner announces and beats; the flooder beats with its key as
    // well, from an address off the subnet (forged), all along.
    const int foreignBeater = host.forgingSocket(0x0AC80007);  // 10.200.0.7
    ASSERT_GE(foreignBeater, 0);
    struct CloseBeater {
        int fd;
        ~CloseBeater() { ::close(fd); }
    } closeBeater{foreignBeater};
    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<bool> stop{false};
    std::atomic<bool> partnerBeats{true};
    std::atomic<int> partnerBeatsSent{0};
    std::atomic<int> foreignBeatsSent{0};
    std::thread hosts([&] {
        // Half-second turns, five minutes at most.
        for (int turn = 0; turn < 600 && !stop; ++turn) {
            if (turn % 4 == 0) sendTo(partner, partnerRecord, multicast::kAnnouncementPort);
            if (partnerBeats && turn % 2 == 0) {
                sendTo(partner, beat, kHeartBeatPort);
                ++partnerBeatsSent;
            }
            sendTo(foreignBeater, beat, kHeartBeatPort);
            ++foreignBeatsSent;
            std::this_thread::sleep_for(500ms);
        }
    });
    // Joined before the sockets close, also when an assertion ends the test.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        void now() {
            stop = true;
            if (t.joinable()) t.join();
        }
        ~Join() { now(); }
    } join{stop, hosts};

    // Listed at its own address while the flood's entries fill the rest.
    DesktopView view;
    const auto partnerListed = [&] {
        for (const auto& d : view.devices)
            if (d.key == partnerKey) return d.ip == kSecondHostAddress;
        return false;
    };
    EXPECT_TRUE(eventually(
        [&] {
            desktop->send(0x40000001);
            drain(*desktop, partnerKey, view, 1s);
            return partnerListed();
        },
        60s))
        << "devices listed: " << view.devices.size();
    // The flood's entries still fill the rest of the list.
    EXPECT_GE(std::count_if(view.devices.begin(), view.devices.end(),
                            [](const DesktopView::Device& d) { return (d.ip & 0xFFFF0000u) == 0x0A010000u; }),
              60);
    EXPECT_EQ(countLoggedWith(board(), "taken off for paired device [10.0.0.9]"), 1);

    // Monitored and heard, the display on port 1.
    EXPECT_TRUE(eventually(
        [&] {
            drain(*desktop, partnerKey, view, 1s);
            return view.partnerStatus == 1 && shownPort() == 1;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();
    EXPECT_EQ(view.partnerMonitoredAt, kSecondHostAddress);
    ASSERT_GT(partnerBeatsSent.load(), 0);

    // The partner falls silent (still announcing); the other host goes on.
    partnerBeats = false;
    const int foreignAtSilence = foreignBeatsSent.load();
    EXPECT_TRUE(eventually(
        [&] {
            drain(*desktop, partnerKey, view, 1s);
            return shownPort() == 2;
        },
        90s))
        << "shown " << shownPort() << ", status " << view.partnerStatus;
    // The foreign heartbeats went on through the silence (two a second,
    // more than seven seconds of it).
    EXPECT_GE(foreignBeatsSent.load() - foreignAtSilence, 10);
    EXPECT_TRUE(eventually(
        [&] {
            drain(*desktop, partnerKey, view, 1s);
            return view.partnerStatus == 0;
        },
        30s));

    join.now();
    expectCleanStop(service);
    // The flood's 136 refusals wrote a line a second at most, not one each.
    EXPECT_LE(countLoggedWith(board(), "Device list full, announcement of"), 5);
}

// Sends from a thread in turns (half a second unless said; five minutes
// at most) until stopped; joined before the sockets it uses close.
class Turns {
public:
    explicit Turns(std::function<void(int turn)> each, std::chrono::milliseconds step = 500ms)
        : thread_([this, each = std::move(each), step] {
              for (int turn = 0; turn < int(300s / step) && !stop_; ++turn) {
                  each(turn);
                  std::this_thread::sleep_for(step);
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

struct Fds {
    std::vector<int> fds;
    ~Fds() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
};

// This device's heartbeats as the host hears them at `address` (0: at its
// addresses no other such socket is bound to), port 9083.
class Hearing {
public:
    Hearing(LanHost& host, uint32_t address) {
        host.runThere([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            const int on = 1;
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(kHeartBeatPort);
            at.sin_addr.s_addr = htonl(address);
            if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
                fd_ = fd;
            else if (fd >= 0)
                ::close(fd);
        });
    }
    ~Hearing() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Heartbeats from this device since the last call.
    int take() {
        int n = 0;
        char buffer[512];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        while (::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) >= 0) {
            n += ntohl(from.sin_addr.s_addr) == kLanAddress;
            length = sizeof from;
        }
        return n;
    }

private:
    int fd_ = -1;
};

constexpr uint32_t kForgedBase = 0xC6336400;  // 198.51.100.0: off the subnet, forged from the host's namespace

// Watches the desktop's view for `span`: the partner reported each check,
// always heard, the display on port 1.
void expectHeardThroughout(UdpEnd& desktop, const std::string& partnerKey, DesktopView& view,
                           const std::function<int()>& shownPort, std::chrono::seconds span) {
    const int reportsBefore = view.partnerReports;
    const int downBefore = view.partnerDownReports;
    const auto until = std::chrono::steady_clock::now() + span;
    int shownElsewhere = 0;
    while (std::chrono::steady_clock::now() < until) {
        drain(desktop, partnerKey, view, 1s);
        shownElsewhere += shownPort() != 1;
    }
    // A check every 2 s: at least a report every 4 s on a busy machine.
    EXPECT_GE(view.partnerReports - reportsBefore, int(span / 4s));
    EXPECT_EQ(view.partnerDownReports - downBefore, 0);
    EXPECT_EQ(shownElsewhere, 0);
}

// A healthy partner, and another host that announces the partner's key
// stating an address nobody has, and at its own address in normal display
// mode, and beats with the key: the partner stays listed at its address,
// heard, the display on port 1. What the other host can do: it is on the
// players' segment and announced the key, so once the partner stops
// beating (it still announces) the other host's heartbeats keep the key
// heard (the links carry no authentication); once it stops beating too,
// the display moves to port 2.
TEST_F(LanFloodTest, AnotherHostCanNeitherMoveNorHideTheListedPartner) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addAddress(kFlooderAddress));
    Fds fds{{host.udpSocket(kSecondHostAddress), host.udpSocket(kFlooderAddress)}};
    const int partner = fds.fds[0], other = fds.fds[1];
    ASSERT_GE(partner, 0);
    ASSERT_GE(other, 0);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    // The partner's heartbeats count only once the receiver is made (on the
    // heartbeat thread, maybe after the start's end): the reports below are
    // to span a check in which its beats counted while listed.
    ASSERT_TRUE(waitForLog(board(), " createHeartBeatReceiver IP [10.0.0.5]"));

    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<bool> partnerBeats{true};
    std::atomic<bool> otherSends{false};
    std::atomic<bool> otherBeats{true};
    std::atomic<int> otherTurns{0};
    Turns turns([&](int turn) {
        sendTo(partner, partnerRecord, multicast::kAnnouncementPort);
        if (partnerBeats && turn % 2 == 0) sendTo(partner, beat, kHeartBeatPort);
        if (!otherSends) return;
        // Ten of each a turn: every 50 ms.
        for (int i = 0; i < 10; ++i) {
            sendTo(other, announcement(0x0AC8004D, partnerKey, {QStringLiteral("PANEL-B")}),  // 10.200.0.77
                   multicast::kAnnouncementPort);
            sendTo(other, announcement(kFlooderAddress, partnerKey, {QStringLiteral("PANEL-B")}, 1),
                   multicast::kAnnouncementPort);
            if (otherBeats) sendTo(other, beat, kHeartBeatPort);
        }
        ++otherTurns;
    });

    DesktopView view;
    const auto listedAt = [&] {
        for (const auto& d : view.devices)
            if (d.key == partnerKey) return d.ip;
        return 0u;
    };
    ASSERT_TRUE(eventually(
        [&] {
            desktop->send(0x40000001);
            drain(*desktop, partnerKey, view, 1s);
            return listedAt() == kSecondHostAddress && view.partnerStatus == 1 && shownPort() == 1;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();
    // The partner has beaten while listed before the other host starts: a
    // listed address that never beat gives its entry to the host the key
    // beats from (a partner of an earlier build beats from another address),
    // and a listing can come a moment before the first heartbeat counted.
    // Two heartbeat checks' reports after the listing span a whole check.
    const int reportsAtListing = view.partnerReports;
    ASSERT_TRUE(eventually(
        [&] {
            drain(*desktop, partnerKey, view, 1s);
            return view.partnerReports >= reportsAtListing + 2 && view.partnerStatus == 1;
        },
        60s))
        << "reports " << view.partnerReports - reportsAtListing << ", status " << view.partnerStatus;

    otherSends = true;
    const auto started = std::chrono::steady_clock::now();
    expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 20s);
    EXPECT_GE(otherTurns.load(), 20);
    desktop->send(0x40000001);
    drain(*desktop, partnerKey, view, 1s);
    EXPECT_EQ(listedAt(), kSecondHostAddress);
    EXPECT_EQ(view.partnerMonitoredAt, kSecondHostAddress);

    partnerBeats = false;
    expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 16s);
    otherBeats = false;
    EXPECT_TRUE(eventually(
        [&] {
            drain(*desktop, partnerKey, view, 1s);
            return shownPort() == 2;
        },
        60s))
        << "shown " << shownPort() << ", status " << view.partnerStatus;
    EXPECT_TRUE(logged(board(), "KYB [10.0.0.9] down, switching the display"));
    const int otherTurnsAtEnd = otherTurns.load();
    turns.stop();
    // Hundreds of each, logged once a minute per source at most.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - started);
    for (const char* line : {"Announcement from [10.0.0.7] stating [10.200.0.77] dropped",
                             "announced from [10.0.0.7] while listed at [10.0.0.9]: kept there"}) {
        const int lines = countLoggedWith(board(), line);
        EXPECT_GE(lines, 1) << line;
        EXPECT_LE(lines, 1 + int(minutes.count())) << line;
    }
    EXPECT_GE(otherTurnsAtEnd, 30);
    expectCleanStop(service);
}

// The partner has two ports up on one subnet: it announces the last
// address of its last port, while the system would send through the first
// port from that port's address. Its heartbeats (the service's own sender,
// run in the partner's namespace) leave from the announced address, so the
// device hears it and the display stays on port 1.
TEST_F(LanFloodTest, APartnerWithTwoAddressesOnOneSubnetIsHeard) {
    constexpr uint32_t kAnnounced = 0x0A00000C;  // 10.0.0.12, on the partner's second port
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addSecondPort(kAnnounced));
    uint32_t announced = 0;
    uint32_t systemSource = 0;
    ASSERT_TRUE(host.runThere([&] {
        announced = playerfailover::KYBIPAddress().getIP();
        const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kHeartBeatPort);
        to.sin_addr.s_addr = htonl(kLanAddress);
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            systemSource = ntohl(local.sin_addr.s_addr);
        if (probe >= 0) ::close(probe);
    }));
    ASSERT_EQ(announced, kAnnounced);
    ASSERT_EQ(systemSource, kSecondHostAddress) << "the system would send from the announced address anyway";
    Fds fds{{host.udpSocket(kAnnounced)}};
    ASSERT_GE(fds.fds[0], 0);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    // Announced from its address, as the announcement sender binds it.
    const QByteArray record = announcement(kAnnounced, partnerKey, {QStringLiteral("PANEL-B")});
    Turns turns([&](int) { sendTo(fds.fds[0], record, multicast::kAnnouncementPort); });
    QThread beatThread;
    auto* sender = new heartbeat::HeartBeatMessageSender(1000ms);
    sender->moveToThread(&beatThread);
    QObject::connect(&beatThread, &QThread::started, sender, &heartbeat::HeartBeatMessageSender::HeartBeatSender);
    QByteArray key = QByteArray::fromStdString(partnerKey);
    sender->startHeartBeatMessage(key.data());
    sender->setAddressList({QHostAddress(quint32(kLanAddress))});
    sender->setHeartBeatSendStatus(true);
    // Started from the partner's thread: the send loop runs in its namespace.
    ASSERT_TRUE(host.runThere([&] { beatThread.start(); }));
    struct Stop {
        QThread& thread;
        heartbeat::HeartBeatMessageSender* sender;
        ~Stop() {
            sender->setThreadlive(false);
            thread.quit();
            thread.wait();
            delete sender;
        }
    } stop{beatThread, sender};

    DesktopView view;
    ASSERT_TRUE(eventually(
        [&] {
            desktop->send(0x40000001);
            drain(*desktop, partnerKey, view, 1s);
            return view.partnerMonitoredAt == kAnnounced && view.partnerStatus == 1 && shownPort() == 1;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();
    expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 20s);
    EXPECT_GE(sender->cycles(), 15u);
    EXPECT_FALSE(logged(board(), "KYB [10.0.0.12] down, switching the display"));
    turns.stop();
    expectCleanStop(service);
}


uint32_t listedAt(const DesktopView& view, const std::string& key) {
    for (const auto& d : view.devices)
        if (d.key == key) return d.ip;
    return 0;
}

// This device's record leads the list, the partner is listed at its own
// address and heard.
bool ownFirstPartnerHeard(const DesktopView& view, const std::string& ownKey, const std::string& partnerKey) {
    return !view.devices.empty() && view.devices[0].key == ownKey &&
           listedAt(view, partnerKey) == kSecondHostAddress && view.partnerStatus == 1;
}

// The partner of an earlier build: two ports up on one subnet, it announces
// the address of its second port (from there, as its announcement sender
// binds it) and beats every 2 s from a socket left unbound, so the system
// sends from the first port's address. That address lies in the listed
// address's subnet on the interface the device hears it on: heard, the
// display stays on port 1.
TEST_F(LanFloodTest, APartnerOfAnEarlierBuildBeatingFromAnotherAddressOfItsSubnetIsHeard) {
    constexpr uint32_t kAnnounced = 0x0A00000C;  // 10.0.0.12, on the partner's second port
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addSecondPort(kAnnounced));
    Fds fds{{host.udpSocket(kAnnounced), -1}};
    uint32_t systemSource = 0;
    ASSERT_TRUE(host.runThere([&] {
        fds.fds[1] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kHeartBeatPort);
        to.sin_addr.s_addr = htonl(kLanAddress);
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0)
            systemSource = ntohl(local.sin_addr.s_addr);
        if (probe >= 0) ::close(probe);
    }));
    ASSERT_GE(fds.fds[0], 0);
    ASSERT_GE(fds.fds[1], 0);
    ASSERT_EQ(systemSource, kSecondHostAddress) << "the unbound socket would send from the announced address";
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    const QByteArray record = announcement(kAnnounced, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    std::atomic<int> beats{0};
    Turns turns([&](int turn) {
        sendTo(fds.fds[0], record, multicast::kAnnouncementPort);
        if (turn % 4 == 0) {
            sendTo(fds.fds[1], beat, kHeartBeatPort);
            ++beats;
        }
    });
    DesktopView view;
    ASSERT_TRUE(eventually(
        [&] {
            desktop->send(0x40000001);
            drain(*desktop, partnerKey, view, 1s);
            return listedAt(view, partnerKey) == kAnnounced && view.partnerStatus == 1 && shownPort() == 1;
        },
        60s))
        << "listed at " << listedAt(view, partnerKey) << ", status " << view.partnerStatus << ", shown "
        << shownPort();
    expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 20s);
    EXPECT_GE(beats.load(), 10);
    EXPECT_EQ(countLoggedWith(board(), "down, switching the display"), 0);
    turns.stop();
    expectCleanStop(service);
}

// A host announcing the partner's key first, from an address off the subnet
// and in normal display mode, from before the start; the partner is of an
// earlier build with two ports on one subnet: it announces its second
// port's address and beats from the first's (an unbound socket). The
// partner's first heartbeats from the subnet make its record take the
// entry from the forged address (which never beat): this device's
// heartbeats reach the partner, and once the partner stops beating (its
// records go on) the display moves to port 2.
TEST_F(LanFloodTest, AHostAnnouncingTheKeyFirstCannotKeepAnEarlierBuildsPartnerOut) {
    constexpr uint32_t kAnnounced = 0x0A00000C;  // 10.0.0.12, on the partner's second port
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addSecondPort(kAnnounced));
    Fds fds{{host.udpSocket(kAnnounced), -1, host.forgingSocket(kForgedBase + 1)}};
    ASSERT_TRUE(host.runThere([&] { fds.fds[1] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }));
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    Hearing partnerHears(host, 0);
    ASSERT_TRUE(partnerHears.ok());
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    const QByteArray partnerRecord = announcement(kAnnounced, partnerKey, {QStringLiteral("PANEL-B")});
    const QByteArray forgedRecord = announcement(kForgedBase + 1, partnerKey, {QStringLiteral("PANEL-B")}, 1);
    std::atomic<bool> partnerAnnounces{false}, partnerBeats{false};
    Turns turns([&](int turn) {
        sendTo(fds.fds[2], forgedRecord, multicast::kAnnouncementPort);
        if (partnerAnnounces) sendTo(fds.fds[0], partnerRecord, multicast::kAnnouncementPort);
        if (partnerBeats && turn % 4 == 0) sendTo(fds.fds[1], beat, kHeartBeatPort);
    });
    std::this_thread::sleep_for(1s);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    DesktopView view;
    const auto poll = [&] { askList(*desktop, partnerKey, view); };
    ASSERT_TRUE(eventually(
        [&] {
            poll();
            return listedAt(view, partnerKey) == kForgedBase + 1;
        },
        60s));
    partnerAnnounces = true;
    partnerBeats = true;
    const bool followed = eventually(
        [&] {
            poll();
            return listedAt(view, partnerKey) == kAnnounced && view.partnerStatus == 1 && partnerHears.take() > 0;
        },
        60s);
    EXPECT_TRUE(followed) << "listed at " << QHostAddress(listedAt(view, partnerKey)).toString().toStdString()
                          << ", status " << view.partnerStatus << ", the partner heard " << partnerHears.take();
    if (followed) {
        partnerHears.take();
        expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 20s);
        const int heard = partnerHears.take();
        EXPECT_GE(heard, 7) << "the partner heard " << heard << " heartbeats in 20 s";
    }

    // Its heartbeats stop; its records and the forger's go on.
    partnerBeats = false;
    EXPECT_TRUE(eventually(
        [&] {
            poll();
            return shownPort() == 2;
        },
        60s))
        << "shown " << shownPort() << ", status " << view.partnerStatus << ", listed at "
        << QHostAddress(listedAt(view, partnerKey)).toString().toStdString();
    turns.stop();
    expectCleanStop(service);
}

// A partner with two live addresses, then given new ones (two renewals in
// a row). While both addresses announce the key the entry stays where it is
// listed (no flapping), heartbeats from either count, and a warning names
// both, once a minute. Once the listed address stops, the entry follows the
// key within a few seconds, each time, and the partner is heard throughout:
// the display never leaves port 1.
TEST_F(LanFloodTest, APartnerWithTwoLiveAddressesAndThenNewOnesIsFollowedAndHeard) {
    constexpr uint32_t kSecond = 0x0A000013;  // 10.0.0.19
    constexpr uint32_t kThird = 0x0A00001D;   // 10.0.0.29
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addAddress(kSecond));
    ASSERT_TRUE(host.addAddress(kThird));
    Fds fds{{host.udpSocket(kSecondHostAddress), host.udpSocket(kSecond), host.udpSocket(kThird)}};
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    const uint32_t addresses[] = {kSecondHostAddress, kSecond, kThird};
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    // Bit i: address i announces; `beatFrom`: the address index it beats from.
    std::atomic<int> announcing{1};
    std::atomic<int> beatFrom{0};
    Turns turns([&](int turn) {
        for (int i = 0; i < 3; ++i)
            if (announcing & (1 << i))
                sendTo(fds.fds[size_t(i)], announcement(addresses[i], partnerKey, {QStringLiteral("PANEL-B")}),
                       multicast::kAnnouncementPort);
        if (turn % 2 == 0) sendTo(fds.fds[size_t(beatFrom.load())], beat, kHeartBeatPort);
    });

    DesktopView view;
    const auto poll = [&] { askList(*desktop, partnerKey, view); };
    // Once the own record leads the list: until the first port read, a
    // peer heard first sits at its place and is replaced by it.
    const std::string ownKey = failoverpair::keyOf(board());
    ASSERT_TRUE(eventually(
        [&] {
            poll();
            return ownFirstPartnerHeard(view, ownKey, partnerKey) && shownPort() == 1;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();

    // Two live addresses: both announce, it beats from the second.
    announcing = 3;
    beatFrom = 1;
    int listedElsewhere = 0;
    const int reportsBefore = view.partnerReports, downBefore = view.partnerDownReports;
    int shownElsewhere = 0;
    for (const auto until = std::chrono::steady_clock::now() + 12s; std::chrono::steady_clock::now() < until;) {
        poll();
        listedElsewhere += listedAt(view, partnerKey) != kSecondHostAddress;
        shownElsewhere += shownPort() != 1;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(shownElsewhere, 0);
    EXPECT_EQ(listedElsewhere, 0);
    EXPECT_GE(view.partnerReports - reportsBefore, 3);
    EXPECT_EQ(view.partnerDownReports - downBefore, 0);
    // Once a minute: one line here, a second only on a slow run.
    const int warned = countLoggedWith(board(), "announced from [10.0.0.19] while listed at [10.0.0.9]: kept there");
    EXPECT_GE(warned, 1);
    EXPECT_LE(warned, 2);

    // Two renewals: the listed address stops, the entry follows the key,
    // well within the 7 s a silent partner is given.
    for (int to = 1; to <= 2; ++to) {
        SCOPED_TRACE(to);
        announcing = 1 << to;
        beatFrom = to;
        const auto since = std::chrono::steady_clock::now();
        EXPECT_TRUE(eventually(
            [&] {
                poll();
                return listedAt(view, partnerKey) == addresses[to];
            },
            30s));
        const auto took = std::chrono::steady_clock::now() - since;
        EXPECT_LT(took, 7s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_TRUE(eventually(
            [&] {
                poll();
                return view.partnerMonitoredAt == addresses[to];
            },
            30s));
        EXPECT_EQ(shownPort(), 1);
    }
    expectHeardThroughout(*desktop, partnerKey, view, [&] { return shownPort(); }, 8s);
    EXPECT_EQ(countLoggedWith(board(), "moved from [10.0.0.9] to [10.0.0.19]"), 1);
    EXPECT_EQ(countLoggedWith(board(), "moved from [10.0.0.19] to [10.0.0.29]"), 1);
    EXPECT_EQ(countLoggedWith(board(), "down, switching the display"), 0);
    turns.stop();
    expectCleanStop(service);
}

// A host that announces the partner's key from before the start, from nine
// forged addresses off the subnet in turn (about ninety records a second,
// persistent display mode): the first it is heard from is listed, but the
// partner's first heartbeat from its subnet makes the partner's own record
// take the entry, so this device's heartbeats go to the partner (and to
// no forged address: a send there, with no route, would fail). The
// partner is heard and the display stays on port 1; once it falls silent
// (the forger goes on) the display moves to port 2.
TEST_F(LanFloodTest, AHostAnnouncingThePartnersKeyFirstCannotTakeItsEntry) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    Fds fds{{host.udpSocket(kSecondHostAddress)}};
    for (uint32_t i = 1; i <= 9; ++i) fds.fds.push_back(host.forgingSocket(kForgedBase + i));
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    Hearing partnerHears(host, kSecondHostAddress);
    ASSERT_TRUE(partnerHears.ok());
    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    std::vector<QByteArray> forgedRecords;
    for (uint32_t i = 1; i <= 9; ++i)
        forgedRecords.push_back(announcement(kForgedBase + i, partnerKey, {QStringLiteral("PANEL-B")}));
    std::atomic<bool> partnerSends{false};
    // Tenth-of-a-second turns: the nine forged records each, the partner's
    // record every fifth, its heartbeat every twentieth.
    Turns turns(
        [&](int turn) {
            for (size_t i = 0; i < 9; ++i) sendTo(fds.fds[i + 1], forgedRecords[i], multicast::kAnnouncementPort);
            if (!partnerSends) return;
            if (turn % 5 == 0) sendTo(fds.fds[0], partnerRecord, multicast::kAnnouncementPort);
            if (turn % 20 == 0) sendTo(fds.fds[0], beat, kHeartBeatPort);
        },
        100ms);
    std::this_thread::sleep_for(1s);  // the forger first, from before the start
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    DesktopView view;
    const auto poll = [&] { askList(*desktop, partnerKey, view); };
    ASSERT_TRUE(eventually(
        [&] {
            poll();
            return (listedAt(view, partnerKey) & 0xFFFFFF00u) == kForgedBase;
        },
        60s));
    partnerSends = true;
    // Until the first port read (a WMI cycle or a few) this device sends no
    // heartbeat at all.
    ASSERT_TRUE(eventually(
        [&] {
            poll();
            return listedAt(view, partnerKey) == kSecondHostAddress && view.partnerStatus == 1 &&
                   partnerHears.take() > 0;
        },
        60s))
        << "listed at " << QHostAddress(listedAt(view, partnerKey)).toString().toStdString();
    const int failedSends = countLoggedWith(board(), "Message Not send error");
    int shownElsewhere = 0, listedElsewhere = 0;
    for (const auto since = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - since < 20s;) {
        poll();
        shownElsewhere += shownPort() != 1;
        listedElsewhere += listedAt(view, partnerKey) != kSecondHostAddress;
    }
    const int heard = partnerHears.take();
    EXPECT_EQ(shownElsewhere, 0);
    EXPECT_EQ(listedElsewhere, 0);
    EXPECT_EQ(view.partnerDownReports, 0);
    EXPECT_GE(heard, 7) << "the partner heard " << heard << " heartbeats in 20 s";
    EXPECT_EQ(countLoggedWith(board(), "Message Not send error"), failedSends);
    // Once, or twice when the first port read put the own record in the
    // place the moved entry held (the forger's record comes back first).
    EXPECT_GE(countLoggedWith(board(), "moved from [198.51.100."), 1);
    EXPECT_EQ(countLoggedWith(board(), "down, switching the display"), 0);

    // The partner falls silent; the forger goes on.
    partnerSends = false;
    EXPECT_TRUE(eventually(
        [&] {
            poll();
            return shownPort() == 2;
        },
        60s))
        << "shown " << shownPort() << ", status " << view.partnerStatus;
    EXPECT_TRUE(logged(board(), "KYB [10.0.0.9] down, switching the display"));
    turns.stop();
    expectCleanStop(service);
}

// One host re-announcing its own record (its own key, at its own address)
// with its ports and display mode alternating, several hundred times a
// second for ten seconds, each record naming the display of a device
// listed before it: the replacements are logged and pushed once a second
// with their count, and the desktop gets an incorrect-connection notice
// once a second at most, not one a record. The log grows by far under
// 1 MiB a minute, the loopback link answers at once throughout and the 4 s
// watchdog is kept.
TEST_F(LanFloodTest, AHostReannouncingItsChangedRecordWritesALineASecond) {
    writeAdvanced(board(), 1, 1, 4, 1);
    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(host.addAddress(kFlooderAddress));
    Fds fds{{host.udpSocket(kSecondHostAddress), host.udpSocket(kFlooderAddress)}};
    ASSERT_GE(fds.fds[0], 0);
    ASSERT_GE(fds.fds[1], 0);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(emu::wdt::state(board()).running);
    const std::string key(32, 'e'), otherKey(32, 'd');
    const QList<QString> shared{QStringLiteral("PANEL-X")};
    const QByteArray records[2] = {changedRecord(kSecondHostAddress, key, 0, shared),
                                   changedRecord(kSecondHostAddress, key, 1, shared)};
    // The device whose display the records name, then the host's own
    // record, listed, so what follows are replacements.
    ASSERT_TRUE(eventually([&] {
        sendTo(fds.fds[1], announcement(kFlooderAddress, otherKey, shared, 1), multicast::kAnnouncementPort);
        DesktopView view;
        desktop->send(0x40000001);
        drain(*desktop, partnerKey, view, 500ms);
        return listedAt(view, otherKey) == kFlooderAddress;
    }));
    ASSERT_TRUE(eventually([&] {
        sendTo(fds.fds[0], records[0], multicast::kAnnouncementPort);
        DesktopView view;
        desktop->send(0x40000001);
        drain(*desktop, partnerKey, view, 500ms);
        return listedAt(view, key) == kSecondHostAddress;
    }));
    desktop->seen.clear();
    const int linesBefore = countLoggedWith(board(), "kyb list is changed");
    const auto bytesBefore = logBytes(board());
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        for (int i = 0; i < 100000 && !stop && std::chrono::steady_clock::now() < until; ++i) {
            sendTo(fds.fds[0], records[i % 2], multicast::kAnnouncementPort);
            ++sent;
            if (i % 8 == 7) std::this_thread::sleep_for(10ms);
        }
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        ~Join() {
            stop = true;
            if (t.joinable()) t.join();
        }
    } join{stop, flood};
    const auto started = std::chrono::steady_clock::now();
    auto [answers, lost] = probeLoopback(*desktop, started, 10s);
    stop = true;
    flood.join();
    const auto took = std::chrono::steady_clock::now() - started;
    std::this_thread::sleep_for(1500ms);  // the last second's line
    const int lines = countLoggedWith(board(), "kyb list is changed") - linesBefore;
    const auto grown = logBytes(board()) - bytesBefore;
    const double seconds = std::chrono::duration<double>(took).count();
    std::sort(answers.begin(), answers.end());
    for (auto r = desktop->next(0ms); r; r = desktop->next(0ms)) desktop->seen.push_back(*r);
    const auto notices = std::count_if(desktop->seen.begin(), desktop->seen.end(),
                                       [](const Reply& r) { return r.code == 0x50000004; });
    std::cout << "flood: " << sent.load() << " records in " << seconds << " s, " << lines << " lines, " << grown
              << " bytes of log, " << notices << " incorrect-connection notices, " << answers.size()
              << " loopback answers, median " << (answers.empty() ? -1 : answers[answers.size() / 2].count())
              << " ms\n";
    // Several hundred a second went out (the flood was 840).
    EXPECT_GE(sent.load(), 2000);
    EXPECT_GE(notices, 1);
    EXPECT_LE(notices, int(seconds) + 3);
    // A line a second (and the one owed at the end), not one per record.
    EXPECT_LE(lines, int(seconds) + 3);
    EXPECT_GE(lines, 2);
    // Under 1 MiB a minute, scaled from the flood's time.
    EXPECT_LT(double(grown) * 60.0 / seconds, 1024.0 * 1024.0) << grown << " bytes in " << seconds << " s";
    EXPECT_EQ(lost, 0);
    ASSERT_FALSE(answers.empty());
    EXPECT_LT(answers[answers.size() / 2], 100ms);
    EXPECT_LT(answers.back(), 2500ms);
    EXPECT_EQ(wouldResets(board()), 0);
    expectCleanStop(service);
}

// The partner pauses 4 s, as a restart does (records and heartbeats: its
// heartbeat gap stays under the 7 s silence), and from its pause on other
// hosts announce its key: one from nine forged addresses off the subnet in
// turn (persistent display mode, a couple of hundred records a second,
// with heartbeats), another from nine addresses of its own on the subnet
// in display mode 1, never beating. None of them moves the entry or
// changes what it says: the partner, back, is listed at its address and
// heard, the display stays on port 1, and it hears this device's
// heartbeats every 2 s while no other address gets one. Then the partner's
// heartbeats stop for good (its records go on, as a partner whose input
// was lost): the display moves to port 2.
TEST_F(LanFloodTest, OtherHostsCannotTakeAPausedPartnersEntry) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    Fds fds{{host.udpSocket(kSecondHostAddress)}};
    for (uint32_t i = 1; i <= 9; ++i) {
        ASSERT_TRUE(host.addAddress(0x0A000014 + i));  // 10.0.0.21 on
        fds.fds.push_back(host.udpSocket(0x0A000014 + i));
        fds.fds.push_back(host.forgingSocket(kForgedBase + i));
    }
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    Hearing partnerHears(host, kSecondHostAddress);
    Hearing othersHear(host, 0);
    ASSERT_TRUE(partnerHears.ok());
    ASSERT_TRUE(othersHear.ok());
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    std::vector<QByteArray> subnetRecords, forgedRecords;
    for (uint32_t i = 1; i <= 9; ++i) {
        subnetRecords.push_back(announcement(0x0A000014 + i, partnerKey, {QStringLiteral("PANEL-B")}, 1));
        forgedRecords.push_back(announcement(kForgedBase + i, partnerKey, {QStringLiteral("PANEL-B")}));
    }
    std::atomic<bool> partnerAnnounces{true}, partnerBeats{true}, othersSend{false};
    std::atomic<int> partnerBeatsSent{0}, othersSent{0};
    // The partner: a record each half second, a heartbeat every 2 s (at
    // once when it comes back from its pause).
    int lastBeat = -100;
    Turns partnerTurns([&](int turn) {
        if (partnerAnnounces) sendTo(fds.fds[0], partnerRecord, multicast::kAnnouncementPort);
        if (partnerBeats && turn - lastBeat >= 4) {
            sendTo(fds.fds[0], beat, kHeartBeatPort);
            lastBeat = turn;
            ++partnerBeatsSent;
        }
    });
    // The others, in 5 ms turns: a forged record and heartbeat each, a
    // record from the subnet every tenth.
    Turns others(
        [&](int turn) {
            if (!othersSend) return;
            const size_t i = size_t(turn % 9);
            sendTo(fds.fds[2 + 2 * i], forgedRecords[i], multicast::kAnnouncementPort);
            sendTo(fds.fds[2 + 2 * i], beat, kHeartBeatPort);
            if (turn % 10 == 0) sendTo(fds.fds[1 + 2 * i], subnetRecords[i], multicast::kAnnouncementPort);
            ++othersSent;
        },
        5ms);

    DesktopView view;
    const auto poll = [&] { askList(*desktop, partnerKey, view); };
    const std::string ownKey = failoverpair::keyOf(board());
    ASSERT_TRUE(eventually(
        [&] {
            poll();
            return ownFirstPartnerHeard(view, ownKey, partnerKey) && shownPort() == 1 && partnerHears.take() > 0;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();

    // The pause starts right after a heartbeat.
    const int beatsBefore = partnerBeatsSent.load();
    ASSERT_TRUE(eventually([&] { return partnerBeatsSent.load() > beatsBefore; }, 10s));
    partnerAnnounces = false;
    partnerBeats = false;
    othersSend = true;
    othersHear.take();
    int shownElsewhere = 0, listedElsewhere = 0, polls = 0;
    const auto watch = [&](std::chrono::seconds span) {
        for (const auto since = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - since < span;) {
            poll();
            ++polls;
            shownElsewhere += shownPort() != 1;
            listedElsewhere += listedAt(view, partnerKey) != kSecondHostAddress;
        }
    };
    watch(4s);
    partnerAnnounces = true;
    partnerBeats = true;
    partnerHears.take();
    const int downBefore = view.partnerDownReports;
    watch(20s);
    const int heard = partnerHears.take();
    EXPECT_EQ(shownElsewhere, 0);
    EXPECT_EQ(listedElsewhere, 0) << "of " << polls << " looks";
    EXPECT_EQ(view.partnerDownReports, downBefore);
    EXPECT_EQ(view.partnerMonitoredAt, kSecondHostAddress);
    EXPECT_GE(heard, 7) << "the partner heard " << heard << " heartbeats in 20 s";
    EXPECT_GE(othersSent.load(), 1000);

    // Its heartbeats stop for good; its records and the others go on.
    partnerBeats = false;
    EXPECT_TRUE(eventually(
        [&] {
            poll();
            return shownPort() == 2;
        },
        60s))
        << "shown " << shownPort() << ", status " << view.partnerStatus;
    EXPECT_TRUE(logged(board(), "KYB [10.0.0.9] down, switching the display"));
    EXPECT_EQ(othersHear.take(), 0);
    others.stop();
    partnerTurns.stop();
    // The others' records came in (each source's line once a minute); no
    // entry moved and no heartbeat left for an address without a route.
    EXPECT_GE(countLoggedWith(board(), "while listed at [10.0.0.9]: kept there"), 10);
    EXPECT_GE(countLoggedWith(board(), "announced from [198.51.100."), 1);
    EXPECT_GE(countLoggedWith(board(), "announced from [10.0.0.2"), 1);
    EXPECT_EQ(countLoggedWith(board(), "moved from"), 0);
    EXPECT_EQ(countLoggedWith(board(), "Message Not send error"), 0);
    expectCleanStop(service);
}

// Sixty sources (forged addresses of one host), each listed, each
// re-announcing its own record with its ports and display mode alternating,
// several hundred records a second in all: one line and one list push a
// second in all, not one a source (that wrote 2 MiB of log a minute); the
// loopback link answers at once and the 4 s watchdog is kept.
TEST_F(LanFloodTest, ManySourcesReannouncingChangedRecordsWriteALineASecondInAll) {
    writeAdvanced(board(), 1, 1, 4, 1);
    LanHost host;
    ASSERT_TRUE(host.ok());
    constexpr int kSources = 60;
    Fds fds;
    for (int i = 0; i < kSources; ++i) fds.fds.push_back(host.forgingSocket(0x0A000064 + uint32_t(i)));
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(emu::wdt::state(board()).running);
    std::vector<QByteArray> records[2];
    for (int s = 0; s < kSources; ++s) {  // 10.0.0.100 on
        std::string key(32, 'a');
        key[0] = char('A' + s % 26);
        key[1] = char('A' + s / 26);
        for (int i = 0; i < 2; ++i) records[i].push_back(changedRecord(0x0A000064 + uint32_t(s), key, i));
    }
    // All listed first, so what follows are replacements.
    ASSERT_TRUE(eventually([&] {
        for (int s = 0; s < kSources; ++s)
            sendTo(fds.fds[size_t(s)], records[0][size_t(s)], multicast::kAnnouncementPort);
        DesktopView view;
        desktop->send(0x40000001);
        drain(*desktop, partnerKey, view, 500ms);
        return view.devices.size() >= size_t(kSources);
    }));
    const int linesBefore = countLoggedWith(board(), "kyb list is changed");
    const auto bytesBefore = logBytes(board());
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        for (int i = 0; i < 1000000 && !stop && std::chrono::steady_clock::now() < until; ++i) {
            const int s = i % kSources;
            sendTo(fds.fds[size_t(s)], records[(i / kSources) % 2][size_t(s)], multicast::kAnnouncementPort);
            ++sent;
            if (i % 8 == 7) std::this_thread::sleep_for(10ms);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    auto [answers, lost] = probeLoopback(*desktop, started, 10s);
    stop = true;
    flood.join();
    const auto took = std::chrono::steady_clock::now() - started;
    std::this_thread::sleep_for(1500ms);  // the last second's line
    const int lines = countLoggedWith(board(), "kyb list is changed") - linesBefore;
    const auto grown = logBytes(board()) - bytesBefore;
    const double seconds = std::chrono::duration<double>(took).count();
    std::sort(answers.begin(), answers.end());
    const int resets = wouldResets(board());
    std::cout << "flood: " << sent.load() << " records from " << kSources << " sources in " << seconds << " s, "
              << lines << " lines, " << grown << " bytes of log, " << answers.size() << " loopback answers, median "
              << (answers.empty() ? -1 : answers[answers.size() / 2].count()) << " ms\n";
    EXPECT_GE(sent.load(), 2000);
    EXPECT_LE(lines, int(seconds) + 3);
    EXPECT_GE(lines, 2);
    EXPECT_LT(double(grown) * 60.0 / seconds, 1024.0 * 1024.0) << grown << " bytes in " << seconds << " s";
    EXPECT_EQ(lost, 0);
    ASSERT_FALSE(answers.empty());
    EXPECT_LT(answers[answers.size() / 2], 100ms);
    EXPECT_LT(answers.back(), 2500ms);
    EXPECT_EQ(resets, 0);
    expectCleanStop(service);
}

// Binds a UDP socket of the calling thread's namespace to `address`:`port`
// (any port for 0); -1 when it cannot. The caller closes it.
int boundSocket(uint32_t address, quint16 port = 0) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(address);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

constexpr uint32_t kOfficeDevice = 0xC0A83201;  // 192.168.50.1: the device's second port
constexpr uint32_t kOfficeHost = 0xC0A83202;    // 192.168.50.2

// The device has a second port on an office network (192.168.50.1/24, no
// multicast, so the players' address stays its own). A host there routes
// to the players' subnet through the device and sends the partner's key to
// the device's players' address every second, from its own address under
// strict reverse-path filtering, or from the partner's own address with
// the filtering off (the kernel then delivers it). Once the partner's
// heartbeats stop (its records go on), the office host counts for nothing:
// the display moves to port 2.
class OfficeNetworkTest : public LanFloodTest {
protected:
    void officeHostBeats(const char* rpFilter, uint32_t source);
};

TEST_F(OfficeNetworkTest, AHostOfAnotherNetworkOfTheDeviceCannotHoldThePartnerHeard) {
    officeHostBeats("1", kOfficeHost);
}

TEST_F(OfficeNetworkTest, AHostOfAnotherNetworkFromThePartnersAddressCannotHoldItHeard) {
    officeHostBeats("0", kSecondHostAddress);
}

void OfficeNetworkTest::officeHostBeats(const char* rpFilter, uint32_t source) {
    ASSERT_TRUE(lanIp({"link", "add", "office0", "type", "veth", "peer", "name", "office1"}));
    ASSERT_TRUE(lanIp({"addr", "add", "192.168.50.1/24", "dev", "office0"}));
    ASSERT_TRUE(lanIp({"link", "set", "office0", "multicast", "off", "up"}));
    for (const char* link : {"all", "default", "eth0", "office0"}) {
        std::ofstream filter(std::string("/proc/sys/net/ipv4/conf/") + link + "/rp_filter");
        filter << rpFilter << "\n";
        ASSERT_TRUE(filter.flush()) << link;
    }
    LanHost host;
    ASSERT_TRUE(host.ok());
    LanHost office("office1", kOfficeHost);
    ASSERT_TRUE(office.ok());
    Fds fds{{host.udpSocket(kSecondHostAddress), -1}};
    ASSERT_TRUE(office.runThere([&] { lanIp({"route", "add", "10.0.0.0/24", "via", "192.168.50.1"}); }));
    fds.fds[1] = source == kOfficeHost ? office.udpSocket(source) : office.forgingSocket(source);
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    // The office host's datagrams reach the device's players' address.
    {
        const int probe = boundSocket(kLanAddress, 19083);
        ASSERT_GE(probe, 0);
        sendTo(fds.fds[1], "probe", 19083);
        char buffer[16];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t got = -1;
        for (int i = 0; i < 100 && got < 0; ++i) {
            got = ::recvfrom(probe, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0) std::this_thread::sleep_for(20ms);
        }
        ::close(probe);
        ASSERT_EQ(got, 5);
        EXPECT_EQ(ntohl(from.sin_addr.s_addr), source);
    }
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    // Made on the heartbeat thread, which may log it after the start's end.
    ASSERT_TRUE(waitForLog(board(), " createHeartBeatReceiver IP [10.0.0.5]"));

    const QByteArray beat = QByteArray::fromStdString(partnerKey);
    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    std::atomic<bool> partnerBeats{true};
    std::atomic<int> officeBeats{0};
    Turns turns([&](int turn) {
        sendTo(fds.fds[0], partnerRecord, multicast::kAnnouncementPort);
        if (partnerBeats && turn % 4 == 0) sendTo(fds.fds[0], beat, kHeartBeatPort);
        if (turn % 2 == 0) {
            sendTo(fds.fds[1], beat, kHeartBeatPort);
            ++officeBeats;
        }
    });
    DesktopView view;
    ASSERT_TRUE(eventually(
        [&] {
            askList(*desktop, partnerKey, view);
            return listedAt(view, partnerKey) == kSecondHostAddress && view.partnerStatus == 1 && shownPort() == 1;
        },
        60s))
        << "status " << view.partnerStatus << ", shown " << shownPort();

    partnerBeats = false;
    const int officeAtSilence = officeBeats.load();
    EXPECT_TRUE(eventually(
        [&] {
            askList(*desktop, partnerKey, view);
            return shownPort() == 2;
        },
        60s))
        << "shown " << shownPort() << ", status " << view.partnerStatus;
    EXPECT_TRUE(logged(board(), "KYB [10.0.0.9] down, switching the display"));
    // The office host beat every second through the silence.
    EXPECT_GE(officeBeats.load() - officeAtSilence, 7);
    turns.stop();
    expectCleanStop(service);
}

// A site of twenty pairs besides this device's: 40 records, one a key,
// each stating 198.51.100.1 (off the subnet, reached through the default
// route, where a host listens), while the partner announces at its own
// address and never beats. This device's heartbeats go to the partner
// alone; none leaves towards 198.51.100.1. Once everyone stops announcing
// and the entries age out, no heartbeat goes anywhere; the partner's next
// record brings them back (the sender went on cycling).
TEST_F(LanFloodTest, HeartbeatsGoOnlyIntoThePlayersSubnetAndStopWithTheList) {
    constexpr uint32_t kStated = kForgedBase + 1;  // 198.51.100.1
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        char key[33];
        std::snprintf(key, sizeof key, "5eed%028x", i);
        keys.emplace_back(key);
    }
    const std::string ownKey = failoverpair::keyOf(board());
    std::string table = "<ConfiguredKYBKeysDetails><PairedKYBsDetailTag SelfKybKey=\"" + ownKey +
                        "\" PairedKYBKey=\"" + partnerKey + "\"/><PairedKYBsDetailTag SelfKybKey=\"" + partnerKey +
                        "\" PairedKYBKey=\"" + ownKey + "\"/>";
    for (size_t i = 0; i < keys.size(); ++i)
        table += "<PairedKYBsDetailTag SelfKybKey=\"" + keys[i] + "\" PairedKYBKey=\"" + keys[i ^ 1] + "\"/>";
    board().writeFile(common::programDirectory().toStdString() + "/PairedInfoDetails.xml",
                      table + "</ConfiguredKYBKeysDetails>\n");

    LanHost host;
    ASSERT_TRUE(host.ok());
    ASSERT_TRUE(lanIp({"route", "add", "default", "via", "10.0.0.9", "dev", "eth0"}));
    ASSERT_TRUE(host.runThere([] { lanIp({"addr", "add", "198.51.100.1/32", "dev", "lo"}); }));
    Fds fds{{host.udpSocket(kSecondHostAddress), host.udpSocket(kStated)}};
    for (int fd : fds.fds) ASSERT_GE(fd, 0);
    Hearing partnerHears(host, kSecondHostAddress);
    Hearing statedHears(host, kStated);
    ASSERT_TRUE(partnerHears.ok());
    ASSERT_TRUE(statedHears.ok());
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));

    std::vector<QByteArray> records;
    for (const auto& key : keys) records.push_back(announcement(kStated, key, {}));
    const QByteArray partnerRecord = announcement(kSecondHostAddress, partnerKey, {QStringLiteral("PANEL-B")});
    std::atomic<bool> partnerAnnounces{true}, othersAnnounce{true};
    Turns turns([&](int) {
        if (partnerAnnounces) sendTo(fds.fds[0], partnerRecord, multicast::kAnnouncementPort);
        if (othersAnnounce)
            for (const auto& r : records) sendTo(fds.fds[1], r, multicast::kAnnouncementPort);
    });
    DesktopView view;
    const auto statedListed = [&] {
        return std::count_if(view.devices.begin(), view.devices.end(),
                             [&](const DesktopView::Device& d) { return d.ip == kStated; });
    };
    ASSERT_TRUE(eventually(
        [&] {
            askList(*desktop, partnerKey, view);
            return statedListed() == 40 && listedAt(view, partnerKey) == kSecondHostAddress &&
                   partnerHears.take() > 0;
        },
        60s))
        << statedListed() << " listed at 198.51.100.1";
    statedHears.take();
    std::this_thread::sleep_for(10s);
    const int toPartner = partnerHears.take();
    EXPECT_GE(toPartner, 3) << "the partner heard " << toPartner << " heartbeats in 10 s";
    EXPECT_EQ(statedHears.take(), 0);
    EXPECT_EQ(statedListed(), 40);

    // Everyone falls silent; the entries age out.
    partnerAnnounces = false;
    othersAnnounce = false;
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Device [10.0.0.9] not heard for") >= 1; }, 120s));
    ASSERT_TRUE(eventually([&] { return countLoggedWith(board(), "Device [198.51.100.1] not heard for") >= 40; },
                           30s));
    std::this_thread::sleep_for(3s);  // a send cycle under way when the list emptied
    partnerHears.take();
    statedHears.take();
    std::this_thread::sleep_for(8s);
    EXPECT_EQ(partnerHears.take(), 0);
    EXPECT_EQ(statedHears.take(), 0);

    // The partner announces again: heartbeats go to it again.
    partnerAnnounces = true;
    EXPECT_TRUE(eventually([&] { return partnerHears.take() > 0; }, 60s));
    turns.stop();
    expectCleanStop(service);
}

}  // namespace
}  // namespace gstest
