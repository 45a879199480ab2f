// The tab's LED requests on the wire: a socket of the test's own in the
// service's place on 127.0.0.1:9080 (inside the test's own network
// namespace) receives each request as the service link's LED command.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <cstdlib>

#include "emu/isolate.h"
#include "remoteservermonitorcustomwidget.h"
#include "tab_test_support.h"

namespace {

using namespace tabtest;

QByteArray ledCommand(int colour, int offset) {
    QByteArray bytes(20, '\0');
    const qint32 words[] = {0x50000005, 12, 102, offset, colour};
    for (int i = 0; i < 5; ++i) qToLittleEndian<qint32>(words[i], bytes.data() + 4 * i);
    return bytes;
}

TEST(ServerTabLedLink, RequestsArriveAsLedCommandsInOrder) {
    // Port 9080 is the service's: only inside a namespace of our own.
    const auto all = QNetworkInterface::allInterfaces();
    ASSERT_TRUE(std::getenv(emu::kPrivateNetNamespaceEnv) && all.size() == 1 &&
                all.front().type() == QNetworkInterface::Loopback)
        << "run under boardemu-nsrun";
    QUdpSocket service;
    ASSERT_TRUE(service.bind(QHostAddress::LocalHost, 9080));

    World world;
    RemoteServerMonitorCustomWidget tab(world.deps(true, false), nullptr);
    world.setLinks({true, true, false});
    const ServerMonitorStruct reached = server(QStringLiteral("10.0.0.1"), CONFIRMED, QStringLiteral("LAN#1"));
    const ServerMonitorStruct lost = server(QStringLiteral("10.0.0.2"), NOT_CONFIRMED, QStringLiteral("LAN#2"));
    tab.model()->slotNetworkLEDStatusChanged({lost, reached});
    tab.model()->slotNetworkLEDStatusChanged({lost, reached});  // nothing new
    world.setLinks({false, true, false});
    tab.model()->slotNetworkLEDStatusChanged({lost, reached});

    const QList<QByteArray> expected{ledCommand(2, 118), ledCommand(2, 148), ledCommand(2, 118),
                                     ledCommand(1, 148), ledCommand(0, 118), ledCommand(2, 118),
                                     ledCommand(1, 148)};
    QList<QByteArray> got;
    for (int waited = 0; got.size() < expected.size() && waited < 100; ++waited) {
        if (!service.hasPendingDatagrams() && !service.waitForReadyRead(100)) continue;
        while (service.hasPendingDatagrams()) {
            const QByteArray bytes = service.receiveDatagram().data();
            // The link asks for the service's version when it starts.
            if (bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == 0x50000005u) got.append(bytes);
        }
    }
    EXPECT_EQ(got, expected);
}

}  // namespace
