// The service manager's routing and its heartbeat watch, on free ports and
// a clock of the test's own.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "HDMICECController.h"
#include "NetworkMonitor.h"
#include "common/kyb_ip_address.h"
#include "ipc_test_support.h"
#include "servicemanager.h"

namespace {

using ipctest::int32Bytes;

// The members' order matters: the manager is built last, from the service's port, the clock and
// the monitor, and destroyed first. The clock reads `now` through `this`, so a fixture must stay
// where it was made.
struct Fixture {
    qint64 now = 1000;
    ipctest::ServiceEnd service;
    networkmonitor::NetworkMonitor monitor;
    servicemanager manager{0, service.port(), [this] { return now; }, &monitor};
    // Taking the version request off the socket here means that the next receive() in a test sees
    // that test's own command.
    Fixture() { EXPECT_EQ(service.receive(), int32Bytes({0x10000004, 0})); }  // asked at construction
    void reply(int32_t code, const QByteArray& payload) {
        // The reply travels through a real socket, so its effect shows only once a test has waited
        // for it.
        ASSERT_TRUE(service.send(loopback::packReply(code, 1, payload.constData(), int32_t(payload.size())),
                                 manager.getSocket()->receivePort()));
    }
};

TEST(ServiceManager, HeartbeatMissingAfterSixtyWholeSeconds) {
    Fixture f;
    QSignalSpy missing(&f.manager, &servicemanager::serviceHeartBeatMissing);
    // The watch counts from construction at 1000. At 1060 exactly 60 seconds have passed and
    // nothing is reported; at 1061 each check reports.
    f.now += 60;
    f.manager.checkServiceHeartBeat();
    EXPECT_EQ(missing.size(), 0);
    f.now += 1;
    f.manager.checkServiceHeartBeat();
    f.manager.checkServiceHeartBeat();
    EXPECT_EQ(missing.size(), 2);  // not latched

    QSignalSpy beat(f.manager.getIPCMessageReceiver(), &ipc::IPCMessageReceiver::notifyServiceHeartBeatReceived);
    f.reply(0x50000002, int32Bytes({0}));  // a first heartbeat resets it too
    ASSERT_TRUE(ipctest::waitFor([&] { return beat.size() == 1; }));
    missing.clear();
    // The clock still stands at 1061, so silence here can come only from the heartbeat having
    // moved the watch's starting point.
    f.manager.checkServiceHeartBeat();
    EXPECT_EQ(missing.size(), 0);
}

TEST(ServiceManager, AdvancedStatusRelay) {
    Fixture f;
    QStringList events;
    QObject::connect(&f.manager, &servicemanager::notifyShowAdvancedSettingDialog, [&] { events << "warn"; });
    QObject::connect(&f.manager, &servicemanager::notifyUpdateStartupEnable,
                     [&](int v) { events << QString("startup %1").arg(v); });
    QObject::connect(&f.manager, &servicemanager::notifyUpdateWdtEnable,
                     [&](int e, int t) { events << QString("wdt %1 %2").arg(e).arg(t); });
    // The fourth value decides the warning: 1 gives two events, 0 gives three with the warning
    // first, which makes the five awaited below.
    f.reply(0x30000002, int32Bytes({1, 300, 1, 1}));
    f.reply(0x30000002, int32Bytes({1, 300, 1, 0}));
    ASSERT_TRUE(ipctest::waitFor([&] { return events.size() >= 5; }));
    EXPECT_EQ(events, (QStringList{"startup 1", "wdt 1 300", "warn", "startup 1", "wdt 1 300"}));
}

TEST(ServiceManager, RepliesReachItsOwnSignals) {
    Fixture f;
    QSignalSpy version(&f.manager, &servicemanager::notifyGetServiceVersionInfo);
    QSignalSpy popup(&f.manager, &servicemanager::notifyIncorrectConnectionPopup);
    QSignalSpy hdmi(&f.manager, &servicemanager::notifyshowMessageForHDMIPortPopup);
    QSignalSpy tool(&f.manager, &servicemanager::notifyUpdateConfigToolState);
    QSignalSpy kyb(&f.manager, &servicemanager::notifyUpdateKYBState);
    QSignalSpy devices(&f.manager, &servicemanager::notifyKybListChanged);
    f.reply(0x10000004, "3.0");
    f.reply(0x50000004, {});
    f.reply(int32_t(0x90000001u), int32Bytes({1}));
    f.reply(int32_t(0x90000006u), int32Bytes({10}));
    // The device list goes last. Once it has arrived the four replies before it have been handled,
    // so their counts need no wait of their own.
    f.reply(0x40000001, int32Bytes({0}));
    ASSERT_TRUE(ipctest::waitFor([&] { return devices.size() == 1; }));
    ASSERT_EQ(version.size(), 1);
    EXPECT_EQ(version[0][0].toString(), "3.0");
    EXPECT_EQ(popup.size(), 1);
    ASSERT_EQ(hdmi.size(), 1);
    EXPECT_EQ(hdmi[0][0].toInt(), 1);
    EXPECT_EQ(tool.size(), 1);
    EXPECT_EQ(kyb.size(), 1);
}

TEST(ServiceManager, CommandsGoOutThroughTheSender) {
    Fixture f;
    // Setting the head sends nothing by itself: the first datagram received is the clean-up's,
    // with the middle value turned from 1 to 0.
    f.manager.setAdvancedSettingHead(1, 1, 300);
    f.manager.TriggerCleanup();
    auto got = f.service.receive();
    ASSERT_TRUE(got);
    // Twenty bytes cover the code, the size and the three head values. The size of 524 is those 12
    // bytes and 512 more, which are not compared.
    EXPECT_EQ(got->left(20), int32Bytes({0x30000006, 524, 1, 0, 300}));
    EXPECT_EQ(f.manager.advancedSettingHead()[1], 0);

    // On the settings store's block: the clean-up's change is made there.
    int storeHead[3] = {0, 1, 120};
    // From here the manager works on the caller's array itself, so the clean-up's 0 shows up in
    // storeHead.
    f.manager.useAdvancedSettingHead(storeHead);
    f.manager.TriggerCleanup();
    got = f.service.receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->left(20), int32Bytes({0x30000006, 524, 0, 0, 120}));
    EXPECT_EQ(storeHead[1], 0);
    // The array is destroyed before the fixture, so the manager must let go of it first.
    f.manager.useAdvancedSettingHead(nullptr);

    f.manager.invokeLedWMICall(2, 118, 102);
    // The three arguments go out in reverse: 2, 118, 102 becomes 102, 118, 2.
    EXPECT_EQ(f.service.receive(), int32Bytes({0x50000005, 12, 102, 118, 2}));
    f.manager.setPlayerFailoverSetting(true);
    EXPECT_EQ(f.service.receive(), int32Bytes({0x30000005, 4, 1}));
    f.manager.getServiceVersionInfo();
    EXPECT_EQ(f.service.receive(), int32Bytes({0x10000004, 0}));
}

TEST(ServiceManager, NetworkTicksBecomeNetworkStatus) {
    Fixture f;
    QSignalSpy status(&f.manager, &servicemanager::notifyNetworkStatus);
    // The source is shared by the whole process, so it is put back below for the tests that
    // follow.
    playerfailover::KYBIPAddress::setDefaultInterfaceSource([] { return QList<playerfailover::NetInterface>{}; });
    // The tick is called directly and no event loop runs here, so the monitor's own timer cannot
    // add a third status.
    f.monitor.NetworkHeartbeatTickTimer();
    playerfailover::KYBIPAddress::setDefaultInterfaceSource([] {
        return QList<playerfailover::NetInterface>{{"enp1s0", 2, QNetworkInterface::Ethernet,
                                                    QNetworkInterface::IsUp | QNetworkInterface::IsRunning |
                                                        QNetworkInterface::CanMulticast,
                                                    {QHostAddress("10.0.0.5")}}};
    });
    f.monitor.NetworkHeartbeatTickTimer();
    playerfailover::KYBIPAddress::setDefaultInterfaceSource({});
    ASSERT_EQ(status.size(), 2);
    EXPECT_FALSE(status[0][0].toBool());
    EXPECT_TRUE(status[1][0].toBool());
}

}  // namespace

namespace {

// The HDMI-CEC controller's requests leave through the link and the
// service's WMI results come back to it.
TEST(ServiceManager, CarriesTheHdmiCecControllersCallsBothWays) {
    Fixture f;
    // The controller is one instance for the whole process, and the manager made by the fixture is
    // what links it to this socket.
    hdmicec::HDMICECController* controller = hdmicec::HDMICECController::getInst();
    controller->onInvokeWMICall(202, 2, 0);
    EXPECT_EQ(f.service.receive(), int32Bytes({0x50000001, 8, 202}) + QByteArray("\x02\x00\x00\x00", 4));

    QSignalSpy address(controller, &hdmicec::HDMICECController::notfyPhysicalAddressChanged);
    QSignalSpy status(controller, &hdmicec::HDMICECController::notifyWMICommandErrorOutput);
    QByteArray result(256, '\0');
    // The byte 0x21 supplies the first two parts of the address, 2 from its upper half and 1 from
    // its lower; the zeros after it give the rest.
    result[1] = char(0x21);
    f.reply(0x50000001, int32Bytes({201}) + result);
    ASSERT_TRUE(ipctest::waitFor([&] { return status.size() == 1; }));
    // Only the status was waited for, so this holds only if the address is announced no later than
    // the status.
    ASSERT_EQ(address.size(), 1);
    EXPECT_EQ(address[0][0].toString(), "2.1.0.0");
}

}  // namespace
