/*
 * Connects the real failover controllers to the test's own sources and turns their signals into
 * lines of text. makeControllers() builds discovery, heartbeat, notices, pairing, switch and port
 * manager in that order, because later ones hold plain pointers to earlier ones. Tests then put in
 * devices with hear() and port levels with setPorts(), and compare what take() returns. SetUp()
 * loads the settings store beforehand, and TearDown() destroys users before what they use.
 */
#include "failover_test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QThread>
#include <cstring>

#include "kyb_edid_info.h"

namespace failovertest {

using namespace std::chrono_literals;

namespace {

// Uses the service's own key function, so keyA() equals the key of a record built from the machine
// id that sources() gives.
QString keyFor(const char* machine) { return QString::fromLatin1(playerfailover::KYBEDIDInfo::deviceKey(machine)); }

// Letters for the keys and addresses of the tables, so lines read short.
std::string name(const QString& key) {
    // An empty key reads "-" and a key outside the three "?", so a wrong key still shows in the
    // compared line.
    if (key == keyA()) return "A";
    if (key == keyB()) return "B";
    if (key == keyC()) return "C";
    return key.isEmpty() ? "-" : "?";
}
std::string name(uint32_t ip) {
    switch (ip) {
        case kIpA: return "A";
        case kIpB: return "B";
        case kIpC: return "C";
        default: return QHostAddress(ip).toString().toStdString();
    }
}

// Drops each datagram, so discovery's send loop can run without a socket.
class NullSink : public multicast::DatagramSink {
public:
    quint16 bind(uint32_t) override { return 0; }
    void send(const QByteArray&) override {}
    void close() override {}
};

// Zeroes the whole field and copies at most kKybKeyLength bytes, so the last byte stays the
// terminator even for a longer key.
void setKey(char (&field)[kKybKeyLength + 1], const QString& key) {
    std::memset(field, 0, sizeof field);
    const QByteArray bytes = key.toLatin1();
    std::memcpy(field, bytes.constData(), std::min<qsizetype>(bytes.size(), kKybKeyLength));
}

}  // namespace

QString keyA() { return keyFor("machine-a"); }
QString keyB() { return keyFor("machine-b"); }
QString keyC() { return keyFor("machine-c"); }

// The bound is the full size of a key field, so one without a zero byte is not read past its end.
// An empty field gives an empty string.
QString keyOf(const char* field) { return QString::fromLatin1(field, qsizetype(strnlen(field, kKybKeyLength + 1))); }

PairedInfoStruct pair(const QString& self, const QString& partner) {
    PairedInfoStruct p;
    setKey(p.SelfKybKey, self);
    setKey(p.PairedKYBKey, partner);
    return p;
}

ConfigKYBDetail device(const QString& key, uint32_t ip, int displayMode) {
    ConfigKYBDetail d;
    d.ip = ip;
    d.ports = 1;
    d.displayMode = displayMode;
    setKey(d.key, key);
    return d;
}

void FailoverTest::SetUp() {
    WmiControllerTest::SetUp();
    // The default settings are written first so that readXML() has a file to load and each test
    // starts from the same values.
    writeWorking(XMLFileType::WDT_ADVANCED_SETTING, defaultText(XMLFileType::WDT_ADVANCED_SETTING));
    ASSERT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    store.setHardwareLEDSupportSetting(1);
    log = std::make_unique<LogCapture>();
}

void FailoverTest::TearDown() {
    // The port manager, the switch and the pairing controller go first because they hold plain
    // pointers to the others. Heartbeat goes before discovery and notices, which its callbacks
    // use.
    ports.reset();
    failover.reset();
    pairing.reset();
    // Null when a test never called makeControllers().
    if (heartbeat) heartbeat->kybIpRefresh();
    heartbeat.reset();
    discovery.reset();
    notices.reset();
    // Deliveries still queued run here, while the event list and the log capture exist.
    QCoreApplication::processEvents();
    log.reset();
    wmiShared.reset();
    WmiControllerTest::TearDown();
}

playerfailover::OwnRecordSources FailoverTest::sources() {
    playerfailover::OwnRecordSources s;
    // The callback keeps a plain pointer, so these sources must not outlive the fixture's WMI
    // controller.
    WmiC::WmiController* w = &wmi();
    s.currentKyb = [w] { return w->getCurrentKyb(); };
    s.interfaces = [] {
        playerfailover::NetInterface eth;
        eth.name = QStringLiteral("eth0");
        eth.index = 2;
        eth.type = QNetworkInterface::Ethernet;
        eth.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
        // The interface looks like a running Ethernet port, but its address is loopback, so
        // heartbeats need no real network.
        eth.ipv4 = {QHostAddress(QHostAddress::LocalHost)};
        return QList<playerfailover::NetInterface>{eth};
    };
    s.hostName = [] { return QStringLiteral("player-a"); };
    s.machineId = [] { return QByteArray("machine-a"); };
    return s;
}

void FailoverTest::record(std::string line) { events.push_back(std::move(line)); }

// Pending events are processed first, so lines from queued signals are included. The swap leaves
// the list empty, and a second call returns only what came after the first.
std::vector<std::string> FailoverTest::take() {
    QCoreApplication::processEvents();
    std::vector<std::string> out;
    out.swap(events);
    return out;
}

void FailoverTest::makeControllers() {
    make();
    // Reads the port levels a test set before this call, and drains the queue before the other
    // controllers exist.
    readPorts();
    // The base fixture owns the WMI controller. The empty deleter lets the service classes share
    // it without deleting it a second time.
    wmiShared = std::shared_ptr<WmiC::WmiController>(&wmi(), [](WmiC::WmiController*) {});
    const playerfailover::OwnRecordSources own = sources();
    auto ownRecord = [own] { return playerfailover::KYBEDIDInfo(own, nullptr).getKyb(); };

    multicast::DiscoveryDeps d;
    d.ownRecord = own;
    d.timing.sendStep = 5ms;
    d.timing.receiverStopPause = 0ms;
    d.timing.stopSettle = 0ms;
    d.sink = [] { return std::make_unique<NullSink>(); };
    d.receiver.listen = false;
    discovery = std::make_unique<multicast::MulticastMessageController>(d);

    heartbeat::HeartBeatDeps h;
    h.interfaces = own.interfaces;
    h.timing.checkInterval = std::chrono::hours(1);  // checks are run by hand
    h.timing.receiverStopPause = 1ms;
    h.timing.settle = 1ms;
    h.timing.port = 19093;
    // Heartbeat takes the device list from discovery and reports counted beats back through this
    // plain pointer, so discovery must outlive it.
    auto* disc = discovery.get();
    h.kybList = [disc] { return disc->getKybList(); };
    h.beatCounted = [disc](const QString& key, quint32 from, quint32 heardMask) {
        disc->heardBeat(key.toUtf8(), from, heardMask);
    };
    h.ownRecord = ownRecord;
    storetest::Store* s = &store;
    // This and the next callback read the store at each call, so a change of setting takes effect
    // with the controllers already made.
    h.hardwareLed = [s] { return s->getHardwareLEDSupportSetting() != 0; };
    h.failoverOn = [s] { return s->getPlayerFailOverValue() != 0; };
    notices = std::make_unique<SendHBDownNotification>(
        ownRecord, [this](const PairedInfoStruct& r) { record("status " + std::to_string(r.heartbeatStatus)); });
    auto* n = notices.get();
    h.pairedStatus = [n](int status, bool adjust) { n->sendHBStatus(status, adjust); };
    heartbeat = std::make_unique<heartbeat::HeartBeatController>(h);
    QObject::connect(heartbeat.get(), &heartbeat::HeartBeatController::notifyHeartBeatSenderIPlist,
                     [this](const QList<int>& list) {
                         std::string line = "senders";
                         for (int ip : list) line += " " + name(uint32_t(ip));
                         record(line);
                     });
    QObject::connect(heartbeat.get(), &heartbeat::HeartBeatController::notifyHeartBeatMonitoringIPlist,
                     [this](const QList<PairedInfoStruct>& list) {
                         std::string line = "monitors";
                         // Each entry reads self>partner@address: B paired with A and heard at
                         // kIpB gives "monitors B>A@B".
                         for (const auto& p : list)
                             line += " " + name(keyOf(p.SelfKybKey)) + ">" + name(keyOf(p.PairedKYBKey)) + "@" +
                                     name(p.ipAddress);
                         record(line);
                     });
    QObject::connect(heartbeat.get(), &heartbeat::HeartBeatController::notifyWmiChangeLED_C_Color,
                     [this](LED_COLOR c) { record("led " + std::to_string(int(c))); });

    playerfailover::PairingDeps p{&store, heartbeat.get(), discovery.get(), notices.get(), ownRecord};
    pairing = std::make_unique<playerfailover::KYBPairingController>(p);
    playerfailover::plugFailoverPeers(wmi(), *heartbeat, *discovery, *pairing);

    auto shared = wmiShared;
    playerfailover::FailoverDeps f{&store, heartbeat.get(), discovery.get(), pairing.get(), [shared] { return shared; }};
    failover = std::make_unique<playerfailover::PlayerFailoverController>(f);
    // The recorder is connected before discovery, and Qt calls slots in connection order, so
    // "clear list" precedes anything the clearing itself causes.
    QObject::connect(failover.get(), &playerfailover::PlayerFailoverController::notifyClearMulticastList,
                     [this] { record("clear list"); });
    QObject::connect(failover.get(), &playerfailover::PlayerFailoverController::notifyClearMulticastList,
                     discovery.get(), &multicast::MulticastMessageController::clearMulticastList);

    playerfailover::PortManagerDeps m;
    m.settings = &store;
    m.discovery = discovery.get();
    m.pairing = pairing.get();
    m.wmi = wmiShared;
    // Copied here, so a test that wants another interval must set retry before makeControllers().
    m.retryInterval = retry;
    ports = std::make_unique<HDMIPortManager>(m);
    auto* pm = ports.get();
    QObject::connect(pm, &HDMIPortManager::notifyPortOpertionOnUi, [this](int v) { record("ui " + std::to_string(v)); });
    QObject::connect(pm, &HDMIPortManager::notifyConfigToolStateChanged,
                     [this](int v) { record("state " + std::to_string(v)); });
    QObject::connect(pm, &HDMIPortManager::notifyPrimaryPortConnectedToWizard, [this] { record("wizard primary"); });
    QObject::connect(pm, &HDMIPortManager::notifySecondPortConnectedToWizard,
                     [this] { record("wizard second connected"); });
    QObject::connect(pm, &HDMIPortManager::notifySecondPortdisonnectedToWizard,
                     [this] { record("wizard second disconnected"); });
    QObject::connect(pm, &HDMIPortManager::notifyPlayerFailoverStart,
                     [this](int v) { record("failover start " + std::to_string(v)); });
    // Connected after the recorder, so "failover start" stands ahead of the lines the switch then
    // produces. This closes the loop from a port change to the failover switch.
    QObject::connect(pm, &HDMIPortManager::notifyPlayerFailoverStart, failover.get(),
                     &playerfailover::PlayerFailoverController::onPlayerFailoverSettingChange);
    // Done last, so requests made to the emulated device during set-up are not counted as the
    // test's.
    emu::wmi::clearRequests(board());
}

// Calls the receive handler directly, since discovery's receiver does not listen here.
void FailoverTest::hear(const ConfigKYBDetail& d) { discovery->onKYBInfoRecived(d); }

// Queued signals arrive only while events are processed, so a plain sleep would not do. A
// condition that never holds costs at least a second, 500 rounds with a 2 ms sleep; the last look
// at it decides the result.
bool FailoverTest::waitFor(const std::function<bool()>& cond) {
    for (int i = 0; i < 500 && !cond(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return cond();
}

// The store's list and the file are both set, so a later reload finds the same table. A failed
// ASSERT_TRUE ends only this helper, and the calling test goes on.
void FailoverTest::storePairTable(const QList<PairedInfoStruct>& table) {
    store.setConfiguredKYBKeysInfoList(table);
    // The file holds at least one pair; nothing configured is no file.
    if (table.isEmpty())
        store.DeleteXml(XMLFileType::PAIRED_INFO);
    else
        ASSERT_TRUE(store.writeXML(XMLFileType::PAIRED_INFO));
}

void FailoverTest::setPorts(bool port1, bool port2) {
    setHpdIn(1, port1);
    setHpdIn(2, port2);
    // wmiShared is set by makeControllers(); before that only the device's levels change, and
    // makeControllers() reads them.
    if (wmiShared) readPorts();
}

// Each port is cycled until its read is done, so the record holds both bits on return. The
// draining loop is capped at ten cycles, so calls that keep queuing others cannot hang a test.
void FailoverTest::readPorts() {
    cycleUntilRead(1);
    cycleUntilRead(2);
    // What the reads queued (the switch to port 1) runs too, so a test
    // starts from an empty queue.
    for (int i = 0; i < 10 && !wmi().queuedCalls().empty(); ++i) cycles(1);
}

}  // namespace failovertest
