// The discovery listener with its real receiver thread and sockets,
// announcements sent to it over loopback by fake devices.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include "common/paired_info.h"

#include "common/kyb_announcement.h"
#include "common/kyb_ip_address.h"
#include "log_test_support.h"
#include "multicast_message_controller.h"
#include "wizard_test_support.h"

namespace {

using namespace std::chrono_literals;
using wizardtest::deviceRecord;
using wizardtest::FakeDevice;

// A second IPv6 address on the test namespace's loopback, beside ::1.
bool addLoopbackAddress6(const char* address) {
    const QString tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (tool.isEmpty()) return false;
    QProcess p;
    p.start(tool, {"-6", "addr", "add", QString::fromLatin1(address) + "/128", "dev", "lo", "nodad"});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) return false;
    return p.exitCode() == 0 || p.readAllStandardError().contains("File exists");
}

class DiscoveryListener : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a namespace of our own";
        wizardtest::testTimers();
        ASSERT_TRUE(device.ready());
    }

    // Announces until the controller hands the device on (the receiver
    // binds on its own thread, so the first ones may come too early).
    bool heard(const QByteArray& datagram, QSignalSpy& spy) {
        const auto before = spy.count();
        for (int i = 0; i < 50 && spy.count() == before; ++i) {
            device.announce(datagram);
            spy.wait(100);
        }
        return spy.count() > before;
    }

    FakeDevice device{"127.0.0.2"};
};

TEST_F(DiscoveryListener, AnnouncementsBecomeDeviceRecords) {
    multicast::MulticastMessageController c;
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    QSignalSpy reports(&c, &multicast::MulticastMessageController::signalToSendHBData);
    auto r = deviceRecord(0x7F000002, "0123456789abcdef0123456789abcdef", "lobby-pc", 3, 3);
    r.currentState = 6;
    r.edidList = {"PANEL-1", "PANEL-2"};
    ASSERT_TRUE(heard(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails, r), devices));
    const KYBData k = devices.last()[0].value<KYBData>();
    EXPECT_EQ(k.ip, 0x7F000002u);
    EXPECT_EQ(k.key, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(k.systemName, "lobby-pc");
    EXPECT_EQ(k.ports, 3u);
    EXPECT_EQ(k.displayMode, 3u);
    EXPECT_EQ(k.currentState, 6u);
    EXPECT_EQ(k.edidList, (QList<QByteArray>{"PANEL-1", "PANEL-2"}));

    PairedInfoStruct s;
    s.ipAddress = 0x7F000002;
    ASSERT_TRUE(heard(multicast::buildHeartbeatAnnouncement(s), reports));
    EXPECT_EQ(reports.last()[0].value<PairedInfoStruct>().ipAddress, 0x7F000002u);
}

TEST_F(DiscoveryListener, RebuiltListenerKeepsListening) {
    multicast::MulticastMessageController c;
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    const QByteArray a = multicast::buildDeviceAnnouncement(multicast::kyb_multicast_message,
                                                            deviceRecord(0x7F000002, "k", ""));
    const auto pausesBefore = wizardtest::testTimers().pauses.size();
    for (int round = 0; round < 3; ++round) {
        c.UpdateSocket();
        ASSERT_TRUE(heard(a, devices)) << "round " << round;
    }
    const auto& pauses = wizardtest::testTimers().pauses;
    ASSERT_EQ(pauses.size(), pausesBefore + 3);
    EXPECT_EQ(pauses.back(), 500ms);
}

// A stranger on the segment (127.0.0.99) announces a device's key stating
// the device's address, or another address: neither becomes a record, while
// the device's own record, sent from its address, does.
TEST_F(DiscoveryListener, RecordsCountOnlyFromTheAddressTheyState) {
    multicast::MulticastMessageController c;
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    FakeDevice stranger{"127.0.0.99"};
    ASSERT_TRUE(stranger.ready());
    const char* key = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(heard(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                          deviceRecord(0x7F000002, key, "lobby", 1, 1)),
                      devices));
    multicast::MulticastReceiver* receiver = c.receiver();
    const uint32_t foreignBefore = receiver->getCountOfForeignSourceRecords();
    const auto before = devices.count();
    for (uint32_t stated : {0x7F000002u, 0x7F00000Du}) {
        for (int i = 0; i < 5; ++i)
            stranger.announce(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                                 deviceRecord(stated, key, "lobby", 1, 3)));
    }
    // The device's own next record comes after them: once it is heard, the
    // stranger's ten have been read.
    ASSERT_TRUE(heard(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                          deviceRecord(0x7F000002, key, "lobby", 1, 1)),
                      devices));
    EXPECT_EQ(receiver->getCountOfForeignSourceRecords(), foreignBefore + 10);
    for (qsizetype i = before; i < devices.count(); ++i) {
        const KYBData k = devices.at(i)[0].value<KYBData>();
        EXPECT_EQ(k.ip, 0x7F000002u);
        EXPECT_EQ(k.displayMode, 1u);
    }
}

TEST_F(DiscoveryListener, AtMost64DevicesPerRound) {
    multicast::ReceiverOptions deaf;
    deaf.listen = false;
    multicast::MulticastMessageController c(deaf);
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    LogCapture log;
    for (int i = 0; i < 70; ++i)
        c.onKYBInfoRecived(deviceRecord(0x0A000001 + i, QByteArray::number(i).constData(), "n"));
    EXPECT_EQ(devices.count(), 64);
    EXPECT_TRUE(log.has("Device list full, announcement of [10.0.0.65] dropped"));
    c.onKYBInfoRecived(deviceRecord(0x0A000001, "0", "n"));  // known this round
    EXPECT_EQ(devices.count(), 65);
    c.onKYBInfoRecived(deviceRecord(0, "new", "n"));  // no address
    EXPECT_EQ(devices.count(), 65);
    c.UpdateSocket();
    c.onKYBInfoRecived(deviceRecord(0x0A000050, "69", "n"));
    EXPECT_EQ(devices.count(), 66);
}

// As measured: records forged from B's address (stating it, another key)
// come in a stream before B's own after every rebuild (Start Over): B is
// listed all the same, each round.
TEST_F(DiscoveryListener, RecordsForgedFromADevicesAddressDoNotKeepItOut) {
    multicast::ReceiverOptions deaf;
    deaf.listen = false;
    multicast::MulticastMessageController c(deaf);
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    const char* keyB = "0123456789abcdef0123456789abcdef";
    for (int round = 0; round < 3; ++round) {
        c.UpdateSocket();
        devices.clear();
        for (int i = 0; i < 50; ++i)
            c.onKYBInfoRecived(deviceRecord(0x0A000007, "ffffffffffffffffffffffffffffffff", "x"));
        c.onKYBInfoRecived(deviceRecord(0x0A000007, keyB, "hall"));
        ASSERT_FALSE(devices.isEmpty()) << round;
        EXPECT_EQ(devices.last()[0].value<KYBData>().key, QString::fromLatin1(keyB)) << round;
    }
}

// As measured: one LAN host (127.0.0.99, no forged source) announces 64
// keys from its own address, then 3 000, before and after a rebuild (Start
// Over): it holds a few places, the two real devices are listed, and the log
// has one line of the drops, not one per datagram.
TEST_F(DiscoveryListener, OneHostAnnouncingManyKeysLeavesTheListToTheDevices) {
    multicast::MulticastMessageController c;
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    FakeDevice host{"127.0.0.99"}, other{"127.0.0.3"};
    ASSERT_TRUE(host.ready() && other.ready());
    LogCapture log;
    const auto flood = [&](int keys) {
        for (int i = 0; i < keys; ++i) {
            const QByteArray key = QByteArray::number(i).rightJustified(32, 'f');
            host.announce(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                             deviceRecord(0x7F000063, key.constData(), "h", 1, 1)));
            if (i % 50 == 0) wizardtest::pump();
        }
    };
    const auto keysHeardFrom = [&](uint32_t ip) {
        QSet<QString> keys;
        for (const QList<QVariant>& args : devices)
            if (args[0].value<KYBData>().ip == ip) keys.insert(args[0].value<KYBData>().key);
        return keys.size();
    };
    for (int round = 0; round < 2; ++round) {
        if (round == 1) c.UpdateSocket();
        const auto before = devices.count();
        // The first of the flood after the (re)bind, then the rest.
        ASSERT_TRUE(heard(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                              deviceRecord(0x7F000002, "0123456789abcdef0123456789abcdef",
                                                                           "lobby", 1, 1)),
                          devices));
        for (int repeat = 0; repeat < 5; ++repeat) flood(64);
        flood(3000);
        const char* otherKey = "11111111111111111111111111111111";
        QSignalSpy more(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
        for (int i = 0; i < 50 && keysHeardFrom(0x7F000003) == 0; ++i) {
            other.announce(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                              deviceRecord(0x7F000003, otherKey, "hall", 1, 1)));
            more.wait(100);
        }
        EXPECT_EQ(keysHeardFrom(0x7F000003), 1) << round;
        EXPECT_EQ(keysHeardFrom(0x7F000002), 1) << round;
        EXPECT_EQ(keysHeardFrom(0x7F000063), multicast::MulticastMessageController::kKeysPerAddress) << round;
        EXPECT_GT(devices.count(), before);
        devices.clear();
    }
    const QStringList drops = log.lines().filter(QStringLiteral("dropped"));
    // A line at the first drop of each round and a count at the rebuild.
    EXPECT_GE(drops.size(), 1);
    EXPECT_LE(drops.size(), 3) << drops.join("\n").toStdString();
}

// Over the real sockets: one host (fd00::99) sends a record over IPv6 for
// each of 64 keys, each stating another IPv4 address; a real device heard
// over IPv6 alone (::1) still gets its line, as the place it takes is
// counted by the address its datagrams came from.
TEST_F(DiscoveryListener, OneIpv6HostStatingManyAddressesLeavesTheLineToARealDevice) {
    ASSERT_TRUE(addLoopbackAddress6("fd00::99"));
    multicast::MulticastMessageController c;
    QUdpSocket host, six;
    ASSERT_TRUE(host.bind(QHostAddress(QStringLiteral("fd00::99")), 0)) << host.errorString().toStdString();
    ASSERT_TRUE(six.bind(QHostAddress(QHostAddress::LocalHostIPv6), 0)) << six.errorString().toStdString();
    LogCapture log;
    const auto send = [](QUdpSocket& from, uint32_t stated, const QByteArray& key) {
        from.writeDatagram(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                              deviceRecord(stated, key.constData(), "n", 1, 1)),
                           QHostAddress(QHostAddress::LocalHostIPv6), multicast::kAnnouncementPort);
    };
    const auto toldOf = [&](const QByteArray& key) {
        return log.lines().filter(QStringLiteral("KYB [%1] stating").arg(QString::fromLatin1(key))).size();
    };
    const auto keyOf = [](int i) { return QByteArray::number(i).rightJustified(32, 'f'); };
    // The host's first key until it is told of (the receiver binds on its
    // own thread), then the other 63 at once.
    for (int i = 0; i < 50 && toldOf(keyOf(0)) == 0; ++i) {
        send(host, 0x0A000001, keyOf(0));
        QTest::qWait(100);
    }
    ASSERT_EQ(toldOf(keyOf(0)), 1) << log.lines().join("\n").toStdString();
    for (int i = 1; i < multicast::MulticastMessageController::kMaxKeysPerRound; ++i)
        send(host, 0x0A000001 + i, keyOf(i));
    const QByteArray device = "0123456789abcdef0123456789abcdef";
    for (int i = 0; i < 20 && toldOf(device) == 0; ++i) {
        send(six, 0x7F000002, device);
        QTest::qWait(100);
    }
    EXPECT_EQ(toldOf(device), 1) << log.lines().join("\n").toStdString();
}

// The receiver as the listener sets it up, without sockets and on a clock
// the test moves: datagrams handed to it with the address they came from.
class ListenerReceiver : public testing::Test {
protected:
    static multicast::ReceiverOptions options() {
        multicast::ReceiverOptions o;
        o.listen = false;
        o.heartbeatReports = true;
        o.sourceMustMatch = true;
        return o;
    }
    QByteArray record(uint32_t stated, const char* key = "0123456789abcdef0123456789abcdef") const {
        return multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails,
                                                  deviceRecord(stated, key, "lobby", 1, 1));
    }

    qint64 seconds = 1000;
    multicast::MulticastReceiver receiver{options(), [this] { return seconds; }};
    const QHostAddress device{QStringLiteral("127.0.0.2")};
    const QHostAddress stranger{QStringLiteral("127.0.0.99")};
};

// 121 records forged by a stranger in one burst: one line at once, and the
// other 120 counted in a line once the period is over, with the next record
// taken, though the stranger sends nothing more.
TEST_F(ListenerReceiver, ABurstOfDroppedRecordsIsCountedWhenItsPeriodEnds) {
    LogCapture log;
    for (int i = 0; i < 121; ++i) receiver.parseMulticastMessage(record(0x7F000002), stranger);
    EXPECT_EQ(receiver.getCountOfForeignSourceRecords(), 121u);
    EXPECT_EQ(log.lines(), QStringList{"Announcement from [127.0.0.99] stating [127.0.0.2] dropped (1 since the last line)"});
    seconds += 59;
    receiver.parseMulticastMessage(record(0x7F000002), device);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
    seconds += 1;
    receiver.parseMulticastMessage(record(0x7F000002), device);
    EXPECT_EQ(receiver.getCountOfMulticastMessage(), 2u);
    EXPECT_EQ(log.lines().mid(1),
              QStringList{"Announcements from [127.0.0.99] stating other addresses dropped (120 since the last line)"});
}

// The tray's status reports are taken as records are: only from the address
// they state.
TEST_F(ListenerReceiver, StatusReportsCountOnlyFromTheAddressTheyState) {
    QSignalSpy reports(&receiver, &multicast::MulticastReceiver::signalSendHBDataReceived);
    PairedInfoStruct down;
    down.ipAddress = 0x7F000002;
    down.heartbeatStatus = 0;
    const QByteArray report = multicast::buildHeartbeatAnnouncement(down);
    for (const QHostAddress& from : {QHostAddress(QStringLiteral("127.0.0.1")), stranger,
                                     QHostAddress(QStringLiteral("::1"))})
        receiver.parseMulticastMessage(report, from);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(receiver.getCountOfForeignSourceRecords(), 2u);
    receiver.parseMulticastMessage(report, device);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.last()[0].value<PairedInfoStruct>().ipAddress, 0x7F000002u);
}

// A device heard over IPv6 alone is not listed, and the log says so once;
// a device also heard over IPv4 (listed) gets no line.
TEST_F(ListenerReceiver, ADeviceHeardOverIpv6AloneIsToldOnce) {
    multicast::ReceiverOptions deaf = options();
    multicast::MulticastMessageController c(deaf);
    QSignalSpy devices(&c, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyRecordOverIpv6, &c,
                     &multicast::MulticastMessageController::onRecordOverIpv6);
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyKYBInfoRecived, &c,
                     &multicast::MulticastMessageController::onKYBInfoRecived);
    LogCapture log;
    const QHostAddress six(QStringLiteral("fd00::2"));
    const char* listed = "11111111111111111111111111111111";
    for (int i = 0; i < 5; ++i) {
        receiver.parseMulticastMessage(record(0x7F000002), six);
        receiver.parseMulticastMessage(record(0x7F000003, listed), six);
        receiver.parseMulticastMessage(record(0x7F000003, listed), QHostAddress(QStringLiteral("127.0.0.3")));
    }
    EXPECT_EQ(devices.count(), 5);  // the listed one's IPv4 records only
    EXPECT_EQ(log.lines(),
              QStringList{"KYB [0123456789abcdef0123456789abcdef] stating [127.0.0.2] heard over IPv6 only: not listed "
                          "(devices are listed from their IPv4 announcements)"})
        << log.lines().join("\n").toStdString();
}

// One host announcing 64 keys over IPv6 (stating its own address) takes one
// place of those heard over IPv6 alone: a real device heard only that way
// still gets its line.
TEST_F(ListenerReceiver, OneHostsKeysOverIpv6LeaveTheLineToARealDevice) {
    multicast::MulticastMessageController c(options());
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyRecordOverIpv6, &c,
                     &multicast::MulticastMessageController::onRecordOverIpv6);
    LogCapture log;
    const QHostAddress host(QStringLiteral("fd00::99")), six(QStringLiteral("fd00::2"));
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 0; i < 64; ++i)
            receiver.parseMulticastMessage(record(0x7F000063, QByteArray::number(i).rightJustified(32, 'f').constData()), host);
    for (int twice = 0; twice < 2; ++twice) receiver.parseMulticastMessage(record(0x7F000002), six);
    EXPECT_EQ(log.lines().filter(QStringLiteral("stating [127.0.0.99]")).size(), 1) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("KYB [0123456789abcdef0123456789abcdef] stating [127.0.0.2] heard "
                                                "over IPv6 only")).size(),
              1)
        << log.lines().join("\n").toStdString();
}

// One host sending 64 records over IPv6 from its one source, each stating
// another IPv4 address and key: the address a record states is the
// sender's choice, so the host still holds one place, and a real device
// heard over IPv6 alone from another source gets its line.
TEST_F(ListenerReceiver, OneIpv6SourceStatingManyAddressesHoldsOnePlace) {
    multicast::MulticastMessageController c(options());
    QObject::connect(&receiver, &multicast::MulticastReceiver::notifyRecordOverIpv6, &c,
                     &multicast::MulticastMessageController::onRecordOverIpv6);
    LogCapture log;
    const QHostAddress host(QStringLiteral("fd00::99")), six(QStringLiteral("fd00::2"));
    for (int i = 0; i < multicast::MulticastMessageController::kMaxKeysPerRound; ++i)
        receiver.parseMulticastMessage(
            record(0x0A000001 + i, QByteArray::number(i).rightJustified(32, 'f').constData()), host);
    for (int twice = 0; twice < 2; ++twice) receiver.parseMulticastMessage(record(0x7F000002), six);
    EXPECT_EQ(log.lines(),
              QStringList{"KYB [0123456789abcdef0123456789abcdef] stating [127.0.0.2] heard over IPv6 only: not listed "
                          "(devices are listed from their IPv4 announcements)"})
        << log.lines().join("\n").toStdString();
}

TEST(OwnRecord, AddressAndKeyOfTheWizardHost) {
    playerfailover::KYBIPAddress::setDefaultInterfaceSource([] {
        playerfailover::NetInterface e;
        e.name = "enp1s0";
        e.type = QNetworkInterface::Ethernet;
        e.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
        e.ipv4 = {QHostAddress("10.200.0.9")};
        return QList<playerfailover::NetInterface>{e};
    });
    playerfailover::KYBEDIDInfo own;
    playerfailover::KYBIPAddress::setDefaultInterfaceSource({});
    EXPECT_EQ(own.record().ip, 0x0AC80009u);
    EXPECT_EQ(QByteArray(own.record().key).size(), 32);
    EXPECT_TRUE(own.record().edidList.isEmpty());
}

}  // namespace
