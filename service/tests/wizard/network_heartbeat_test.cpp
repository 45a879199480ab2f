// The service-alive notice on the real loopback link, and the own-address
// watch on an interface list and a clock of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "fake_timer_source.h"
#include "log_test_support.h"
#include "networkMonitorController.h"
#include "serviceheartbeatController.h"
#include "wizard_test_support.h"

namespace {

using namespace std::chrono_literals;
using playerfailover::NetInterface;

// What the watch sees: one wired interface with `address`, or none.
struct Interfaces {
    // Empty stands for no interface at all. The fixture's lambda shares this object, so a new
    // value is seen at the watch's next call without rebuilding anything.
    QString address;
    QList<NetInterface> operator()() const {
        if (address.isEmpty()) return {};
        NetInterface i;
        i.name = "eth0";
        i.index = 2;
        i.type = QNetworkInterface::Ethernet;
        i.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
        i.ipv4 = {QHostAddress(address)};
        return {i};
    }
};

// Records each refresh call as text, in order, so one comparison checks both which calls were made
// and their sequence. Bool arguments go through std::to_string, so true reads "1" and false "0".
struct Targets : networkMonitor::RefreshTargets {
    bool capable = true;
    bool switchOn = true;
    std::vector<std::string> calls;
    bool failoverCapable() const override { return capable; }
    bool failoverSwitchOn() const override { return switchOn; }
    void discoveryRefreshSender() override { calls.push_back("discovery sender"); }
    void discoveryIpRefresh(bool clear) override { calls.push_back("discovery refresh " + std::to_string(clear)); }
    void discoveryInit(bool self) override { calls.push_back("discovery init " + std::to_string(self)); }
    void heartbeatIpRefresh() override { calls.push_back("heartbeat refresh"); }
    // Not recorded itself; its 5 comes back as the argument in "heartbeat init 5".
    int connectedPortBits() override { return 5; }
    void heartbeatInit(int ports) override { calls.push_back("heartbeat init " + std::to_string(ports)); }
    void pairingIpRefresh() override { calls.push_back("pairing refresh"); }
};

class AddressWatch : public ::testing::Test {
protected:
    AddressWatch() {
        interfaces->address = "10.0.0.5";
        watch = std::make_unique<networkMonitor::networkMonitorController>(
            &targets, std::make_unique<wiztest::FakeTimerSource>(clock), [i = interfaces] { return (*i)(); });
        // The signal writes into the same list as the target calls, so its place after them is
        // checked too.
        QObject::connect(watch.get(), &networkMonitor::networkMonitorController::notifyNetworkUpSwitchToPrimaryPort,
                         [this] { calls("switch"); });
    }
    void calls(std::string c) { targets.calls.push_back(std::move(c)); }
    // One tick after the address became `address`.
    void tickWith(const char* address) {
        // The address must change before the tick, which runs the watch's stored callback on this
        // thread. The tests can therefore read targets.calls as soon as this returns.
        interfaces->address = address;
        clock->tick();
    }

    LogCapture log;
    Targets targets;
    std::shared_ptr<Interfaces> interfaces = std::make_shared<Interfaces>();
    std::shared_ptr<wiztest::FakeTimerSource::Shared> clock = std::make_shared<wiztest::FakeTimerSource::Shared>();
    // Declared last so that it is destroyed first: it holds a plain pointer to targets, which must
    // outlive it.
    std::unique_ptr<networkMonitor::networkMonitorController> watch;
};

// The calls expected when the device is capable and the switch is on. Each "1" is a true argument.
const std::vector<std::string> kFullRefresh = {"discovery sender", "discovery refresh 1", "heartbeat refresh",
                                               "discovery init 1", "heartbeat init 5",    "pairing refresh",
                                               "switch"};

TEST_F(AddressWatch, NewAddressRefreshesOnceInOrder) {
    // A single entry means one repeating start at one second and no wait() on this source.
    EXPECT_EQ(clock->intervals, std::vector{1000ms});
    EXPECT_TRUE(targets.calls.empty());  // the start finds no change
    tickWith("10.0.0.6");
    EXPECT_EQ(targets.calls, kFullRefresh);
    EXPECT_TRUE(log.has("Network is change 10.0.0.6"));
    EXPECT_TRUE(log.has("Network is changed. Previous IP - [10.0.0.5], Current IP - [10.0.0.6]. Multicast "
                        "Controller's KYB IP Refresh Called."));
    EXPECT_TRUE(log.has("Player Failover enabled. Initializing MulticastControlle5r Called"));
    EXPECT_TRUE(log.has("Network available now.Switching to primary port"));
    targets.calls.clear();
    tickWith("10.0.0.6");  // unchanged
    EXPECT_TRUE(targets.calls.empty());
}

TEST_F(AddressWatch, LossIsQuietAndReturnRefreshesFromNoAddress) {
    // Drops what the start logged, so the empty log below speaks for the two ticks without an
    // address.
    log.clear();
    tickWith("");
    // The first empty tick is the loss, the second the state of staying without an address; both
    // must be silent.
    tickWith("");
    EXPECT_TRUE(targets.calls.empty());
    EXPECT_TRUE(log.lines().isEmpty());
    tickWith("10.0.0.5");
    EXPECT_EQ(targets.calls, kFullRefresh);
    EXPECT_TRUE(log.has("Network is changed. Previous IP - [0.0.0.0], Current IP - [10.0.0.5]. Multicast "
                        "Controller's KYB IP Refresh Called."));
}

TEST_F(AddressWatch, SwitchOffOrNoCapability) {
    targets.switchOn = false;
    tickWith("10.0.0.6");
    // With the switch off, the two heartbeat calls and the pairing refresh drop out, leaving four
    // of the seven. The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"discovery sender", "discovery refresh 1",
                                                       "discovery init 1", "switch"}));
    EXPECT_TRUE(log.has("Player Failover enabled. Initializing MulticastControlle5r Called"));
    targets.calls.clear();
    targets.capable = false;
    tickWith("10.0.0.7");
    // The switch to the primary port depends on neither setting.
    EXPECT_EQ(targets.calls, std::vector<std::string>{"switch"});
}

// The alive notice on the loopback link, in the test's own namespace.
TEST(AliveNotice, FirstCarriesZeroThenOnePerIntervalDuringARefresh) {
    ASSERT_TRUE(wiztest::makeOwnAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
    looptest::Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    looptest::Link link;
    auto clock = std::make_shared<wiztest::FakeTimerSource::Shared>();
    // Counts a release under the lock, so one given before the thread reaches wait() is kept and
    // ends that wait at once.
    auto release = [&] {
        std::lock_guard lock(clock->mutex);
        ++clock->releases;
        clock->changed.notify_all();
    };
    {
        serviceheartbeat::serviceheartbeatController alive(std::make_unique<wiztest::FakeTimerSource>(clock));
        // A direct connection runs the slot in the emitting thread. Notices thus get out while
        // this thread blocks in receive() and turns no event loop.
        QObject::connect(&alive, &serviceheartbeat::serviceheartbeatController::notifyServiceHeartbeatToSocket,
                         &link.receiver, &ipc::IPCMessageReceiver::setServiceHeartBeat, Qt::DirectConnection);
        alive.startserviceheartbeat();
        const auto notice = [](int32_t v) {
            return looptest::reply(0x50000002, 1, looptest::int32Bytes({v}));
        };
        // Arrives before any release, so the first notice does not wait for an interval.
        EXPECT_EQ(desktop.receive(), notice(0));
        release();
        EXPECT_EQ(desktop.receive(), notice(1));
        // An address refresh on this thread does not hold the notices up.
        Targets targets;
        // A clock of its own keeps the watch's ticks apart from the releases that pace the
        // notices.
        auto watchClock = std::make_shared<wiztest::FakeTimerSource::Shared>();
        Interfaces none;
        networkMonitor::networkMonitorController watch(&targets,
                                                       std::make_unique<wiztest::FakeTimerSource>(watchClock),
                                                       [&none] { return none(); });
        none.address = "10.0.0.6";
        // Released before the tick, so the next notice falls due while this thread is busy with
        // the refresh.
        release();
        watchClock->tick();
        // The full refresh has seven entries; "switch" is missing here because its signal is not
        // connected.
        EXPECT_EQ(targets.calls.size(), 6u);
        EXPECT_EQ(desktop.receive(), notice(1));
    }
    // Every wait was one interval; the destructor ended the thread.
    std::lock_guard lock(clock->mutex);
    for (auto interval : clock->intervals) EXPECT_EQ(interval, 1000ms);
    // Each of the three notices is followed by a wait. It is a lower bound because wait() gives up
    // after five seconds, so a slow run may add more.
    EXPECT_GE(clock->waits, 3);
}

}  // namespace
