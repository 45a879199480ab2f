/*
 * Runs a real controller on replaced inputs: the own record's data, the clock, the pairing and the
 * datagram sink all come from state the fixture holds, so a test steers the controller by changing
 * that state. Signals come back as strings in one list, in the order they were emitted, which a
 * test drains between steps.
 */
#include "discovery_test_support.h"

#include <QCoreApplication>

namespace discoverytest {

using namespace std::chrono_literals;

// The key is one character repeated 32 times, so records made with the same character count as the
// same device whatever their address.
ConfigKYBDetail peer(uint32_t ip, char keyChar, QList<QString> ids) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = 1;
    r.displayMode = 1;
    multicast::setTextField(r.key, sizeof r.key, QByteArray(32, keyChar));
    r.edidList = std::move(ids);
    return r;
}

void DiscoveryTest::SetUp() {
    BoardTest::SetUp();
    current->ports = 3;
    current->displayMode = 1;
    current->edidList = {QStringLiteral("PRIMARY-1")};
}

// The controller goes first, while the fixture state is still there; events left in the queue are
// then run before the base class tears down.
void DiscoveryTest::TearDown() {
    controller_.reset();
    QCoreApplication::processEvents();
    BoardTest::TearDown();
}

multicast::DiscoveryDeps DiscoveryTest::deps() {
    multicast::DiscoveryDeps d;
    auto m = currentMutex;
    auto c = current;
    d.ownRecord.currentKyb = [m, c] {
        std::lock_guard<std::mutex> lock(*m);
        return *c;
    };
    auto address = ip;
    d.ownRecord.interfaces = [address] {
        playerfailover::NetInterface i;
        i.name = QStringLiteral("enp1s0");
        i.index = 2;
        i.type = QNetworkInterface::Ethernet;
        i.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
        // Address 0 leaves the interface up but without an IPv4 address, which gives an own record
        // with ip 0.
        if (address->load() != 0) i.ipv4 = {QHostAddress(address->load())};
        return QList<playerfailover::NetInterface>{i};
    };
    d.ownRecord.hostName = [] { return QStringLiteral("player-own"); };
    d.pairing = pairing;
    d.timing.sendStep = 2ms;
    d.timing.receiverStopPause = 0ms;
    d.timing.stopSettle = 0ms;
    auto clock = now;
    d.clock = [clock] { return clock->load(); };
    auto log = sent;
    d.sink = [log] { return std::make_unique<CaptureSink>(log); };
    // Nothing is received from the network; tests hand records in by direct call.
    d.receiver.listen = false;
    return d;
}

multicast::MulticastMessageController& DiscoveryTest::make() {
    // Ends the previous controller before the next is built; assignment alone would let the two
    // overlap.
    controller_.reset();
    controller_ = std::make_unique<multicast::MulticastMessageController>(deps());
    auto* c = controller_.get();
    // Connected without a context object, the lambdas run in whichever thread emits, hence the
    // mutex.
    QObject::connect(c, &multicast::MulticastMessageController::notifyKybListChanged, [this] {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        events_.push_back("changed");
    });
    QObject::connect(c, &multicast::MulticastMessageController::notifyMulticastKYBListChanged,
                     [this](const QList<ConfigKYBDetail>& list) {
                         std::lock_guard<std::mutex> lock(eventsMutex_);
                         events_.push_back("list " + std::to_string(list.size()));
                     });
    QObject::connect(c, &multicast::MulticastMessageController::IncorrectConnection, [this] {
        std::lock_guard<std::mutex> lock(eventsMutex_);
        events_.push_back("incorrect");
    });
    return *c;
}

std::vector<std::string> DiscoveryTest::takeEvents() {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    return std::exchange(events_, {});
}

std::vector<uint32_t> DiscoveryTest::listIps() const {
    std::vector<uint32_t> out;
    for (const auto& r : controller_->getKybList()) out.push_back(r.ip);
    return out;
}

// Computed afresh from the current fixture state, not read from the controller's list.
ConfigKYBDetail DiscoveryTest::own() { return playerfailover::KYBEDIDInfo(deps().ownRecord, nullptr).getKyb(); }

}  // namespace discoverytest
