// The wizard on a bridge with three small devices in namespaces of their
// own: real multicast into the discovery table, and commands over the
// bridge popped by each device's answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

#include "IPCHandler.h"
#include "KYBDiscoveryModel.h"
#include "emu/profiles.h"
#include "log_test_support.h"
#include "multicast_message_controller.h"
#include "test_network.h"

namespace {

using namespace std::chrono_literals;

// Runs the event loop until done() holds, for at most `patience`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QDeadlineTimer until(patience);
    while (!done()) {
        if (until.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class BridgedFakeDevices : public testing::TestWithParam<const char*> {};

// "v6only": devices 2 and 3 announce over IPv6 alone. A record counts only
// from the IPv4 address it states, which an IPv6 datagram cannot show:
// those two are not listed, while device 1 (both groups) is, many times
// over in the same while. Commands reach all three either way.
TEST_P(BridgedFakeDevices, DiscoveredAndCommanded) {
    const bool v6only = QByteArray(GetParam()) == "v6only";
    wizardnet::TestNetwork net;
    ASSERT_TRUE(net.ready()) << "runs only in a network namespace of its own";
    std::vector<emu::Board> boards;
    for (int i = 1; i <= 3; ++i) {
        QStringList mode{"fake"};
        if (v6only && i > 1) mode << "v6only";
        boards.push_back(emu::createTemporaryBoard("failover"));
        const std::string error = net.addDevice(i, boards.back(), "lobby-" + std::to_string(i), mode);
        ASSERT_EQ(error, "") << "device " << i;
    }

    LogCapture log;
    multicast::MulticastMessageController listener;
    KYBDiscoveryModel model(0, 4);
    QObject::connect(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged, &model,
                     &KYBDiscoveryModel::updateKybInfo, Qt::DirectConnection);
    QSignalSpy heard(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged);
    const int listed = v6only ? 1 : 3;
    ASSERT_TRUE(eventually([&] { return model.rowCount() == listed; }, 20s)) << model.rowCount() << " devices heard";
    if (v6only) {
        // Device 1 heard again and again: the others announced as often.
        ASSERT_TRUE(eventually([&] { return heard.count() >= 20; }, 20s)) << heard.count();
        EXPECT_EQ(model.rowCount(), 1);
    }
    // One line for each device heard over IPv6 alone. A device that
    // announces over both may have its IPv6 datagram come before its first
    // IPv4 one on a loaded machine: at most one line for it then.
    const QStringList told = log.lines().filter(QStringLiteral("heard over IPv6 only"));
    for (int i = 1; i <= 3; ++i) {
        const qsizetype lines = told.filter(wizardnet::keyOf(boards[size_t(i - 1)])).size();
        if (v6only && i > 1)
            EXPECT_EQ(lines, 1) << i << "\n" << told.join("\n").toStdString();
        else
            EXPECT_LE(lines, 1) << i << "\n" << told.join("\n").toStdString();
    }
    // Rows in the order heard; each as its board stands.
    for (int row = 0; row < listed; ++row) {
        const KYBData& r = model.rows()[row];
        const int index = int(r.ip - wizardnet::deviceAddress(0));
        ASSERT_GE(index, 1);
        ASSERT_LE(index, 3);
        EXPECT_EQ(r.key, wizardnet::keyOf(boards[index - 1]));
        EXPECT_EQ(model.data(model.index(row, 1)).toString(),
                  QStringLiteral("KYB-%1: lobby-%2 (10.201.0.%3)").arg(QChar(u'A' + row)).arg(index).arg(10 + index));
    }

    IPCHandler link;
    for (int i = 1; i <= 3; ++i) link.sendMessageToUpdateState(int(wizardnet::deviceAddress(i)), CONFIG_START);
    ASSERT_TRUE(eventually([&] { return link.queuedCommands().isEmpty(); }, 10s));
    EXPECT_EQ(link.retryCount(), 0);
    net.stopAll();
}

INSTANTIATE_TEST_SUITE_P(Groups, BridgedFakeDevices, testing::Values("both", "v6only"));

}  // namespace
