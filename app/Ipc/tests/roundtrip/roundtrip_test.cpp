// The desktop's link objects against the service's own, each in its
// process, on the fixed ports inside a private network namespace.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>

#include "NetworkMonitor.h"
#include "ipc_test_support.h"
#include "servicemanager.h"

namespace {

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs and then finds a
        // stub that was never started.
        if (!ipctest::inPrivateNetworkNamespace()) GTEST_SKIP() << "needs a network namespace of its own";
        stub.start(SERVICE_STUB, {});
        ASSERT_TRUE(stub.waitForStarted(5000));
        ASSERT_TRUE(stub.waitForReadyRead(5000));
        // The stub prints this line only once its socket listens, so the request a manager sends
        // at construction finds someone to answer it.
        ASSERT_EQ(stub.readLine().trimmed().toStdString(), "ready");
    }
    void TearDown() override {
        if (stub.state() != QProcess::NotRunning) {
            stub.kill();
            stub.waitForFinished(5000);
        }
    }
    QProcess stub;
    // As a fixture member it outlives the manager, which is a local of the test and holds its
    // address.
    networkmonitor::NetworkMonitor monitor;
};

TEST_F(RoundTrip, VersionSettingsAndDeviceList) {
    servicemanager manager(loopback::kDesktopPort, loopback::kServicePort, {}, &monitor);
    ASSERT_TRUE(manager.getSocket()->isListening());
    QSignalSpy version(&manager, &servicemanager::notifyGetServiceVersionInfo);
    ASSERT_TRUE(ipctest::waitFor([&] { return version.size() == 1; }));  // asked at construction
    EXPECT_FALSE(version[0][0].toString().isEmpty());

    QSignalSpy wdt(&manager, &servicemanager::notifyUpdateWdtEnable);
    QSignalSpy warn(&manager, &servicemanager::notifyShowAdvancedSettingDialog);
    manager.getIPCMessageSender()->setApplicationDirectory("/opt/panel");
    // The stub answers {s[1], s[2], s[0], 1}, here {1, 300, 1, 1}: the watchdog signal gets 1 and
    // 300, and the closing 1 means no warning dialog.
    int head[3] = {1, 1, 300};
    manager.onAdvancedSettingChanged(head, 3);
    ASSERT_TRUE(ipctest::waitFor([&] { return wdt.size() == 1; }));
    EXPECT_EQ(wdt[0][0].toInt(), 1);
    EXPECT_EQ(wdt[0][1].toInt(), 300);
    EXPECT_EQ(warn.size(), 0);
    // The comma expression gives the stub's pipe 10 ms to deliver and then yields false, so the
    // loop comes round and canReadLine() decides.
    ASSERT_TRUE(ipctest::waitFor([&] { return stub.canReadLine() || (stub.waitForReadyRead(10), false); }));
    EXPECT_EQ(stub.readLine().trimmed().toStdString(), "settings 1 1 300 /opt/panel");

    QList<KYBDetail> devices;
    QObject::connect(&manager, &servicemanager::notifyKybListChanged, [&](QList<KYBDetail> l) { devices = l; });
    manager.getKybList();
    ASSERT_TRUE(ipctest::waitFor([&] { return !devices.isEmpty(); }));
    EXPECT_EQ(devices[0].address, 0x0a000007);
    EXPECT_STREQ(devices[0].key, "00112233445566778899aabbccddeeff");
    ASSERT_EQ(devices[0].texts.size(), 1);
    // The text fills its 256-byte field, so this also covers an unterminated text across both
    // programs.
    EXPECT_EQ(devices[0].texts[0], QString(256, QLatin1Char('E')));
}

}  // namespace
