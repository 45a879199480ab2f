// Heartbeats under arbitrary datagrams: the datagram goes over loopback to
// the service's heartbeat receiver on the own address and its key to the
// controller's watch. The watched peers are then heard for real after a
// silence longer than the limit, and the check right after must find
// every watched peer alive: whatever a datagram carried, it may not leave
// a peer that is heard judged silent.
#include <QList>
#include <QMap>
#include <cstring>
#include <memory>

#include "fuzz_target.h"
#include "heartbeat_controller.h"
#include "heartbeat_message_receiver.h"
#include "qt_harness.h"

namespace {

using heartbeat::HeartBeatController;

const QString kOwn = QStringLiteral("0123456789abcdef0123456789abcdef");
// A full key, and a short one a pair table sent by the wizard may carry.
const QString kPeer = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString kShortPeer = QStringLiteral("peer-b");

class ManualClock final : public heartbeat::HeartBeatClock {
public:
    qint64 monotonicSeconds() const override { return mono; }
    qint64 wallSeconds() const override { return 1'700'000'000 + mono; }
    qint64 mono = 1000;
};

void setKey(char (&field)[kKybKeyLength + 1], const QString& key) {
    std::memset(field, 0, sizeof field);
    const QByteArray bytes = key.toUtf8();
    std::memcpy(field, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), kKybKeyLength)));
}

PairedInfoStruct watched(const QString& key, uint32_t ip) {
    PairedInfoStruct p;
    p.ipAddress = ip;
    setKey(p.SelfKybKey, key);
    setKey(p.PairedKYBKey, kOwn);
    return p;
}

ConfigKYBDetail device(const QString& key, uint32_t ip) {
    ConfigKYBDetail d;
    d.ip = ip;
    d.ports = 1;
    d.displayMode = 3;
    setKey(d.key, key);
    return d;
}

// The own address on an Ethernet interface that is loopback here.
playerfailover::NetInterface ownEthernet() {
    playerfailover::NetInterface i;
    i.name = QStringLiteral("eth0");
    i.index = 2;
    i.type = QNetworkInterface::Ethernet;
    i.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
    i.ipv4 = {QHostAddress(QHostAddress::LocalHost)};
    return i;
}

struct Watch {
    const emu::Board& board = qtfuzz::harnessBoard();
    heartbeat::HeartBeatMessageReceiver receiver{[] { return QList<playerfailover::NetInterface>{ownEthernet()}; }};
    qtfuzz::LoopbackSocket peer;
    std::shared_ptr<ManualClock> clock;
    std::unique_ptr<HeartBeatController> controller;
    int down = 0;

    Watch() {
        receiver.createHeartBeatReceiver();
        if (!receiver.isBound()) qtfuzz::unusable("heartbeat port taken: run the harness under boardemu-nsrun");
        QObject::connect(&receiver, &heartbeat::HeartBeatMessageReceiver::notifyMessageReceived,
                         [this](const QString& key) { controller->onHeartBeatMessageReceived(key); });
    }

    // A controller watching both peers, as the service's is after pairing
    // (its sender and its own threads are not needed for the watch).
    void start() {
        clock = std::make_shared<ManualClock>();
        heartbeat::HeartBeatDeps deps;
        deps.clock = clock;
        deps.interfaces = [] { return QList<playerfailover::NetInterface>{ownEthernet()}; };
        deps.timing.checkInterval = std::chrono::hours(1);  // checks are made here
        deps.kybList = [] {
            return QList<ConfigKYBDetail>{device(kOwn, 0x7f000001), device(kPeer, 0x0ac80002),
                                          device(kShortPeer, 0x0ac80003)};
        };
        deps.ownRecord = [] { return device(kOwn, 0x7f000001); };
        deps.hardwareLed = [] { return true; };
        deps.failoverOn = [] { return true; };
        deps.pairedStatus = [](int, bool) {};
        controller = std::make_unique<HeartBeatController>(std::move(deps));
        down = 0;
        QObject::connect(controller.get(), &HeartBeatController::notifyKybIsDown, [this] { ++down; });
        QObject::connect(controller.get(), &HeartBeatController::notifyNetworkConnectionDown, [this] { ++down; });
        controller->setPairedInfoMap({{kPeer, kOwn}, {kShortPeer, kOwn}, {kOwn, kPeer}});
        controller->setHeartBeatMonitoringIPlist({watched(kPeer, 0x0ac80002), watched(kShortPeer, 0x0ac80003)});
    }

    void hear(const QByteArray& datagram) {
        peer.sendTo(heartbeat::kHeartBeatPort, datagram);
        receiver.receiveDataFromSocket();
    }

    static Watch& instance() {
        static Watch* w = new Watch;  // kept to the end of the process
        return *w;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Watch& w = Watch::instance();
    w.start();
    w.hear(qtfuzz::datagramOf(data, size));
    w.clock->mono += 8;  // longer than the limit of 7 s
    w.hear(heartbeat::heartBeatPayload(kPeer));
    w.hear(heartbeat::heartBeatPayload(kShortPeer));
    w.controller->checkKYBLive();
    if (w.down != 0) __builtin_trap();
    for (const PairedInfoStruct& entry : w.controller->monitoringList())
        if (entry.heartbeatStatus != 1) __builtin_trap();
    return 0;
}
