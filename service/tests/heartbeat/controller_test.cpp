// The heartbeat controller's decisions, one check at a time, on a clock the
// test moves. The transport is real but nothing is sent: no sender list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "heartbeat_controller.h"
#include "heartbeat_failover_peers.h"
#include "heartbeat_test_support.h"
#include "log_test_support.h"

using namespace heartbeat;
using namespace heartbeat::testing;

namespace {

const QString kOwn = QStringLiteral("00000000000000000000000000000000");
const QString kPeer = QStringLiteral("11111111111111111111111111111111");
const QString kOther = QStringLiteral("22222222222222222222222222222222");
constexpr uint32_t kPeerIp = 0x7f000002;

class ManualClock : public HeartBeatClock {
public:
    qint64 monotonicSeconds() const override { return mono; }
    qint64 wallSeconds() const override { return wall; }
    std::atomic<qint64> mono{1000};
    std::atomic<qint64> wall{1'700'000'000};
};

void setKey(char (&field)[kKybKeyLength + 1], const QString& key) {
    std::memset(field, 0, sizeof field);
    const QByteArray bytes = key.toUtf8();
    std::memcpy(field, bytes.constData(), std::min<qsizetype>(bytes.size(), kKybKeyLength));
}

PairedInfoStruct watched(const QString& key, const QString& partner, uint32_t ip = kPeerIp) {
    PairedInfoStruct p;
    p.ipAddress = ip;
    setKey(p.SelfKybKey, key);
    setKey(p.PairedKYBKey, partner);
    return p;
}

ConfigKYBDetail device(const QString& key, int displayMode, uint32_t ip = kPeerIp) {
    ConfigKYBDetail d;
    d.ip = ip;
    d.ports = 1;
    d.displayMode = displayMode;
    setKey(d.key, key);
    return d;
}

struct Emitted {
    int kybDown = 0;
    int port1 = 0;
    int netDown = 0;
    std::vector<LED_COLOR> leds;
    std::vector<std::pair<int, bool>> paired;
    std::vector<QList<PairedInfoStruct>> monitorLists;
};

class HeartBeatDecisions : public ::testing::Test {
protected:
    void SetUp() override {
        HeartBeatDeps deps;
        deps.clock = clock;
        deps.interfaces = [this] {
            QMutexLocker lock(&mutex);
            return netUp ? QList<playerfailover::NetInterface>{loopbackEthernet()} : QList<playerfailover::NetInterface>{};
        };
        deps.timing.checkInterval = std::chrono::hours(1);  // checks are called by hand
        deps.timing.receiverStopPause = std::chrono::milliseconds(1);
        deps.timing.settle = std::chrono::milliseconds(1);
        deps.timing.port = 19084;
        deps.kybList = [this] {
            QMutexLocker lock(&mutex);
            return kybList;
        };
        deps.ownRecord = [] { return device(kOwn, 3, 0x7f000001); };
        deps.hardwareLed = [this] { return led.load(); };
        deps.failoverOn = [] { return true; };
        deps.pairedStatus = [this](int status, bool adjust) { got.paired.emplace_back(status, adjust); };
        deps.beatCounted = [this](const QString& key, quint32 from, quint32 heardMask) {
            QMutexLocker lock(&mutex);
            counted.append({key, from, heardMask});
        };
        hb = std::make_unique<HeartBeatController>(std::move(deps));
        QObject::connect(hb.get(), &HeartBeatController::notifyKybIsDown, [this](const QString& key) {
            EXPECT_EQ(key, kPeer);
            ++got.kybDown;
        });
        QObject::connect(hb.get(), &HeartBeatController::notifySwitchToPort1, [this] { ++got.port1; });
        QObject::connect(hb.get(), &HeartBeatController::notifyNetworkConnectionDown, [this] { ++got.netDown; });
        QObject::connect(hb.get(), &HeartBeatController::notifyWmiChangeLED_C_Color,
                         [this](LED_COLOR c) { got.leds.push_back(c); });
        QObject::connect(hb.get(), &HeartBeatController::notifyHeartBeatMonitoringIPlist,
                         [this](const QList<PairedInfoStruct>& l) { got.monitorLists.push_back(l); });
    }

    // Port 1 connected: sending on. The peer is watched, paired with this
    // device and announced in persistent display mode; the first check
    // (heard) has taken the display to port 1.
    void startWatching(int displayMode = 3, const QString& partner = kOwn) {
        hb->init(1);
        ASSERT_TRUE(hb->getHeartBeatSendStatus());
        hb->setPairedInfoMap({{kPeer, partner}, {kOwn, kPeer}});
        {
            QMutexLocker lock(&mutex);
            kybList = {device(kOwn, 3, 0x7f000001), device(kPeer, displayMode)};
        }
        hb->setHeartBeatMonitoringIPlist({watched(kPeer, partner)});
        hb->checkKYBLive();
        ASSERT_EQ(got.port1, 1);
        got = {};
    }

    int status() const { return hb->monitoringList().value(0).heartbeatStatus; }

    void setNetUp(bool up) {
        QMutexLocker lock(&mutex);
        netUp = up;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QMutex mutex;
    bool netUp = true;
    QList<ConfigKYBDetail> kybList;
    std::atomic<bool> led{true};
    struct Counted {
        QString key;
        quint32 from, heardMask;
        bool operator==(const Counted&) const = default;
    };
    QList<Counted> counted;  // what discovery was told of
    Emitted got;
    std::unique_ptr<HeartBeatController> hb;
};

TEST_F(HeartBeatDecisions, SevenSecondsIsHeardEightIsSilent) {
    startWatching();
    clock->mono += 7;
    hb->checkKYBLive();
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(got.kybDown, 0);
    EXPECT_EQ(got.paired, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(got.leds, std::vector<LED_COLOR>{LED_HEALTHY});

    clock->mono += 1;
    hb->checkKYBLive();
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(got.kybDown, 1);
}

TEST_F(HeartBeatDecisions, ASilentPeerNotPersistentOrNotPairedOnlyShowsStatusZero) {
    struct Case {
        const char* name;
        int displayMode;
        QString partner;
    };
    for (const Case& c : {Case{"display mode 1", 1, kOwn}, Case{"paired elsewhere", 3, kOther}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        hb->init(1);
        hb->setPairedInfoMap({{kPeer, c.partner}});
        {
            QMutexLocker lock(&mutex);
            kybList = {device(kPeer, c.displayMode)};
        }
        hb->setHeartBeatMonitoringIPlist({watched(kPeer, c.partner)});
        got = {};
        clock->mono += 8;
        hb->checkKYBLive();
        EXPECT_EQ(status(), 0);
        EXPECT_EQ(got.kybDown, 0);
        EXPECT_TRUE(got.paired.empty());
        EXPECT_TRUE(got.leds.empty());
        EXPECT_EQ(got.netDown, 0);
        // Heard again: a peer paired elsewhere gets no paired-status record.
        hb->onHeartBeatMessageReceived(kPeer);
        hb->checkKYBLive();
        EXPECT_EQ(status(), 1);
        EXPECT_EQ(got.paired.empty(), c.partner != kOwn);
    }
}

TEST_F(HeartBeatDecisions, OwnNetworkGoneOrSendingOffBlamesThisDevice) {
    for (bool netGone : {true, false}) {
        SCOPED_TRACE(netGone ? "no own network" : "sending off");
        TearDown();
        SetUp();
        startWatching();
        if (netGone)
            setNetUp(false);
        else
            hb->setHeartBeatSendStatus(false);
        LogCapture log;
        clock->mono += 8;
        hb->checkKYBLive();
        EXPECT_EQ(got.netDown, 1);
        EXPECT_EQ(got.leds, std::vector<LED_COLOR>{LED_RED});
        EXPECT_EQ(got.kybDown, 0);
        EXPECT_EQ(status(), 1);
        EXPECT_TRUE(log.has("KYB is not present in the network"));
        // The peer's clock was restarted: seven more seconds are fine.
        got = {};
        clock->mono += 7;
        hb->checkKYBLive();
        EXPECT_EQ(got.netDown, 0);
    }
    led = false;
    got = {};
    clock->mono += 8;
    hb->checkKYBLive();
    EXPECT_EQ(got.netDown, 1);
    EXPECT_TRUE(got.leds.empty());
}

TEST_F(HeartBeatDecisions, ALongOutageSwitchesOnceAndTheReturnSwitchesBackOnce) {
    startWatching();
    for (int i = 0; i < 4; ++i) {
        clock->mono += 8;
        hb->checkKYBLive();
    }
    EXPECT_EQ(got.kybDown, 1);
    EXPECT_EQ(got.paired.size(), 4u);
    for (const auto& p : got.paired) EXPECT_EQ(p, (std::pair<int, bool>{0, true}));
    EXPECT_EQ(got.leds, std::vector<LED_COLOR>(4, LED_AMBER));
    EXPECT_EQ(got.port1, 0);

    got = {};
    hb->onHeartBeatMessageReceived(kPeer);
    hb->checkKYBLive();
    clock->mono += 2;
    hb->onHeartBeatMessageReceived(kPeer);
    hb->checkKYBLive();
    EXPECT_EQ(got.port1, 1);
    EXPECT_EQ(status(), 1);
    // A heartbeat of a key nobody watches changes nothing.
    hb->onHeartBeatMessageReceived(kOther);
    clock->mono += 8;
    hb->checkKYBLive();
    EXPECT_EQ(got.kybDown, 1);
}

// Many paired devices silent at each check (a pair table of 64 keys): the
// "heartBeat not recevied" line is written once a second with the count
// since the last one, not once a device a check.
TEST_F(HeartBeatDecisions, SilentPeersAreLoggedOnceASecondWithTheirCount) {
    hb->init(1);
    QList<PairedInfoStruct> peers;
    for (int i = 0; i < 64; ++i) peers.append(watched(QString::number(i).rightJustified(32, 'a'), kOther));
    hb->setHeartBeatMonitoringIPlist(peers);
    clock->mono += 8;
    LogCapture log;
    const auto lines = [&] { return log.lines().filter(QStringLiteral(" heartBeat not recevied from :")); };
    for (int check = 0; check < 3; ++check) hb->checkKYBLive();
    ASSERT_EQ(lines().size(), 1) << lines().join('\n').toStdString();
    EXPECT_TRUE(lines()[0].endsWith(QStringLiteral("(1 since the last such line)")));
    // Checked on until the second's line comes (a loaded machine may take a
    // while), counting the checks.
    int checks = 3;
    QElapsedTimer waited;
    waited.start();
    while (lines().size() < 2 && waited.elapsed() < 30000) {
        hb->checkKYBLive();
        ++checks;
    }
    ASSERT_EQ(lines().size(), 2);
    // Every silent peer of the checks between, up to the one in the last
    // check at which the second was over.
    const QString second = lines()[1];
    const qsizetype open = second.lastIndexOf('(');
    const int count = second.mid(open + 1, second.indexOf(' ', open) - open - 1).toInt();
    EXPECT_TRUE(second.endsWith(QStringLiteral(" since the last such line)"))) << second.toStdString();
    EXPECT_GT(count, 64 * (checks - 2)) << second.toStdString() << " after " << checks << " checks";
    EXPECT_LE(count, 64 * checks - 1) << second.toStdString() << " after " << checks << " checks";
}

// Many silent peers paired with this device in persistent display mode
// (a pair table can name many): the lines each silent peer's check writes
// beside " heartBeat not recevied" go with that line, a second at most,
// not three a peer a check.
TEST_F(HeartBeatDecisions, ManySilentPartnersWriteTheirLinesOnceASecond) {
    QObject::disconnect(hb.get(), &HeartBeatController::notifyKybIsDown, nullptr, nullptr);
    hb->init(1);
    QList<PairedInfoStruct> peers;
    QMap<QString, QString> pairs;
    {
        QMutexLocker lock(&mutex);
        kybList = {device(kOwn, 3, 0x7f000001)};
        for (int i = 0; i < 64; ++i) {
            const QString key = QString::number(i).rightJustified(32, 'a');
            peers.append(watched(key, kOwn));
            pairs.insert(key, kOwn);
            kybList.append(device(key, 3, kPeerIp + uint32_t(i)));
        }
    }
    hb->setPairedInfoMap(pairs);
    hb->setHeartBeatMonitoringIPlist(peers);
    clock->mono += 8;
    LogCapture log;
    QElapsedTimer took;
    took.start();
    for (int check = 0; check < 3; ++check) hb->checkKYBLive();
    const int seconds = int(took.elapsed() / 1000) + 1;
    for (const char* line : {" heartBeat not recevied from :", "paired device found ", " ID Matched for  ",
                             "kybList[j].ip emulation"}) {
        const qsizetype n = log.lines().filter(QString::fromLatin1(line)).size();
        EXPECT_GE(n, 1) << line;
        EXPECT_LE(n, seconds) << line << " in " << seconds << " s";
    }
    EXPECT_EQ(got.paired.size(), size_t(3 * 64));  // the outage is still told each check
}

// Any host can send the peer's key: a heartbeat heard off the players'
// subnet counts for nothing, also from the address the device list holds
// for the key (a host of another network of the device, or one whose
// record named an address there). Heard on the subnet it counts.
TEST_F(HeartBeatDecisions, AHeartbeatHeardOffThePlayersSubnetNeverCounts) {
    startWatching();
    for (int i = 0; i < 4; ++i) {
        clock->mono += 8;
        hb->onHeartBeatMessageReceived(kPeer, 0x0A000063);  // another host with the peer's key
        hb->checkKYBLive();
    }
    EXPECT_EQ(got.kybDown, 1);
    EXPECT_EQ(status(), 0);

    got = {};
    const uint32_t listed = 0xC0A83202;  // 192.168.50.2, listed for the key
    {
        QMutexLocker lock(&mutex);
        kybList = {device(kPeer, 3, listed)};
    }
    clock->mono += 2;
    hb->onHeartBeatMessageReceived(kPeer, listed);
    hb->checkKYBLive();
    EXPECT_EQ(got.port1, 0);
    EXPECT_EQ(status(), 0);
    hb->onHeartBeatMessageReceived(kPeer, 0x7f000009, 0xFF000000u);
    hb->checkKYBLive();
    EXPECT_EQ(got.port1, 1);
    EXPECT_EQ(status(), 1);
}

// Where a paired peer's heartbeat counts from: the players' subnet, as
// heard (a partner of an earlier build sends from whichever of its
// addresses the system picks, a moved one from its new address before its
// entry follows). Nowhere else, whatever was announced or listed.
// Discovery is told of each that counted.
TEST_F(HeartBeatDecisions, AHeartbeatCountsOnlyFromThePlayersSubnet) {
    startWatching();  // listed at 127.0.0.2
    const struct {
        const char* name;
        uint32_t from;
        uint32_t heardMask;
        bool counts;
    } rows[] = {
        {"the listed address, heard on the subnet", kPeerIp, 0xFF000000u, true},
        {"the listed address, heard elsewhere", kPeerIp, 0, false},
        {"another host off the subnet", 0x0A000063, 0, false},
        {"another address of the subnet", 0x7f000009, 0xFF000000u, true},
        {"the same address, heard elsewhere", 0x7f000009, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clock->mono += 8;
        {
            QMutexLocker lock(&mutex);
            counted.clear();
        }
        hb->onHeartBeatMessageReceived(kPeer, row.from, row.heardMask);
        hb->checkKYBLive();
        EXPECT_EQ(status(), row.counts ? 1 : 0);
        QMutexLocker lock(&mutex);
        const QList<Counted> told = row.counts ? QList<Counted>{{kPeer, row.from, row.heardMask}} : QList<Counted>{};
        EXPECT_TRUE(counted == told);
    }
}

TEST_F(HeartBeatDecisions, TheWallClockSteppingChangesNothing) {
    startWatching();
    for (qint64 step : {-3600, 3600, 3600}) {
        clock->wall += step;
        clock->mono += 2;
        hb->onHeartBeatMessageReceived(kPeer);
        hb->checkKYBLive();
    }
    EXPECT_EQ(got.kybDown, 0);
    EXPECT_EQ(got.netDown, 0);
    EXPECT_EQ(status(), 1);
}

TEST_F(HeartBeatDecisions, TheMonitoringListIsMergedAndPublishedOnlyOnChange) {
    hb->init(1);
    const QList<PairedInfoStruct> list{watched(kPeer, kOwn), watched(kOther, kOwn, 0x7f000003)};
    hb->setHeartBeatMonitoringIPlist(list);
    EXPECT_EQ(got.monitorLists.size(), 2u);
    got = {};
    hb->setHeartBeatMonitoringIPlist(list);
    EXPECT_TRUE(got.monitorLists.empty());

    hb->setHeartBeatMonitoringIPlist({watched(kOther, kOwn, 0x7f000003)});
    ASSERT_EQ(got.monitorLists.size(), 1u);
    EXPECT_EQ(got.monitorLists[0].size(), 1);

    got = {};
    hb->setHeartBeatMonitoringIPlist({});
    ASSERT_EQ(got.monitorLists.size(), 1u);
    EXPECT_TRUE(got.monitorLists[0].isEmpty());
}

TEST_F(HeartBeatDecisions, InitTwiceBuildsOnceAndRefreshStopsEverything) {
    hb->init(1);
    HeartBeatMessageSender* sender = hb->sender();
    HeartBeatMessageReceiver* receiver = hb->receiver();
    hb->init(1);
    EXPECT_EQ(hb->sender(), sender);
    EXPECT_EQ(hb->receiver(), receiver);
    char key[] = "00000000000000000000000000000000";
    hb->StartHeartBeatSender(key);
    hb->setHeartBeatMonitoringIPlist({watched(kPeer, kOwn)});

    hb->kybIpRefresh();
    EXPECT_FALSE(hb->isInitialised());
    EXPECT_FALSE(hb->checkTimerActive());
    EXPECT_TRUE(hb->monitoringList().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return hb->sender() == nullptr && hb->receiver() == nullptr; }));

    // Built again in the same threads.
    hb->init(3);
    EXPECT_TRUE(hb->getHeartBeatSendStatus());
    EXPECT_TRUE(waitUntil([&] { return hb->receiver() && hb->receiver()->isBound(); }));
}

// A port change reaches the controller from the WMI worker's thread: the
// sender is started and switched in the controller's own thread, in the
// order asked.
TEST_F(HeartBeatDecisions, FromTheWmiWorkerTheSenderIsStartedAndSwitchedInTheControllersThread) {
    hb->init(2);
    HeartBeatMessageSender* sender = hb->sender();
    ASSERT_NE(sender, nullptr);
    ASSERT_FALSE(sender->thread()->isRunning());
    HeartBeatFailoverPeers peers(hb.get(), [this] {
        char key[kKybKeyLength + 1];
        setKey(key, kOwn);
        hb->StartHeartBeatSender(key);
    });
    std::thread worker([&] {
        peers.refreshPairing();
        peers.setHeartBeatSendStatus(true);
        peers.setHeartBeatSendStatus(false);
        peers.setHeartBeatSendStatus(true);
    });
    worker.join();
    EXPECT_FALSE(sender->thread()->isRunning());
    EXPECT_FALSE(hb->getHeartBeatSendStatus());

    QCoreApplication::sendPostedEvents(hb.get());
    EXPECT_TRUE(sender->thread()->isRunning());
    EXPECT_TRUE(hb->getHeartBeatSendStatus());
}

TEST_F(HeartBeatDecisions, TheWmiControllerTurnsSendingOnAndOff) {
    hb->init(2);  // port 1 not connected: not sending
    EXPECT_FALSE(hb->getHeartBeatSendStatus());
    HeartBeatFailoverPeers peers(hb.get());
    peers.setHeartBeatSendStatus(true);
    EXPECT_TRUE(hb->getHeartBeatSendStatus());
    peers.setHeartBeatSendStatus(false);
    EXPECT_FALSE(hb->getHeartBeatSendStatus());
}

}  // namespace
