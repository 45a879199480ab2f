/*
 * Gives the wizard's tests a clock they move by hand and a device at the far end of the command
 * link. Timers from testTimers() fire only inside advance(), while pump() lets Qt deliver real
 * socket events. A FakeDevice takes a command in read(), records it, answers it as its fault
 * settings say and, once playDevice() has run, applies it to its own state and announces the
 * result. commandsOf() turns the record into text for a test to compare.
 */
#include "wizard_test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "common/paired_info.h"
#include "common/wizard_link_header.h"

namespace wizardtest {
namespace {

// Shares its State with FakeTimers: the ticker writes interval and due time, advance() reads them
// and calls the tick. now_ points at the clock inside FakeTimers, which therefore has to outlive
// the ticker.
class FakeTicker : public wizardtime::Ticker {
public:
    FakeTicker(std::shared_ptr<FakeTimers::State> s, const std::chrono::milliseconds* now) : s_(std::move(s)), now_(now) {}
    // Only marks the state as dead. advance() skips it from then on and removes it at its end, so
    // a tick may destroy its own ticker.
    ~FakeTicker() override { s_->alive = false; }
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        s_->active = true;
        // At least 1 ms, because with an interval of zero the due time would never move on and
        // advance() would fire the same timer again and again.
        s_->interval = std::max(interval, 1ms);
        s_->due = *now_ + s_->interval;
        s_->tick = std::move(tick);
    }
    void stop() override { s_->active = false; }
    bool isActive() const override { return s_->active; }
    std::chrono::milliseconds interval() const override { return s_->interval; }

private:
    std::shared_ptr<FakeTimers::State> s_;
    const std::chrono::milliseconds* now_;
};

}  // namespace

std::unique_ptr<wizardtime::Ticker> FakeTimers::makeTicker() {
    auto s = std::make_shared<State>();
    states_.push_back(s);
    return std::make_unique<FakeTicker>(s, &clock);
}

// Fires one tick per round, the earliest due, and then searches anew, since a tick may start, stop
// or destroy timers. With timers of 300 and 500 ms started at 0, advance(1000ms) fires at 300,
// 500, 600, 900 and 1000. Of two due at the same moment the one made first goes first.
void FakeTimers::advance(std::chrono::milliseconds by, const std::function<void()>& between) {
    const auto target = clock + by;
    for (int fired = 0; fired < 1000000; ++fired) {
        std::shared_ptr<State> next;
        for (const auto& s : states_)
            if (s->alive && s->active && s->due <= target && (!next || s->due < next->due)) next = s;
        if (!next) break;
        // Clock and next due time are set before the call: a start() inside the tick counts from
        // this moment, and its new due time is not overwritten afterwards.
        clock = next->due;
        next->due += next->interval;
        auto tick = next->tick;  // the tick may restart its timer
        tick();
        if (between) between();
    }
    clock = target;
    std::erase_if(states_, [](const auto& s) { return !s->alive; });
}

// The first call installs the fake timers as the timer source, and later calls return the same
// object, so tests in one process share one clock that keeps its time between them.
FakeTimers& testTimers() {
    static const std::shared_ptr<FakeTimers> timers = [] {
        auto t = std::make_shared<FakeTimers>();
        wizardtime::setTimerSource(t);
        return t;
    }();
    return *timers;
}

void pump() {
    for (int i = 0; i < 6; ++i) {
        // processEvents() alone may leave deleteLater() objects waiting when no event loop is
        // running, so their events are sent by hand. The repeated rounds reach events that
        // handlers post in turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool inPrivateNetworkNamespace() {
    const auto all = QNetworkInterface::allInterfaces();
    // A fresh network namespace has the loopback interface and nothing else; one more interface is
    // enough for a no.
    return all.size() == 1 && all.front().type() == QNetworkInterface::Loopback;
}

FakeDevice::FakeDevice(const char* ip, QObject* parent)
    : QObject(parent), socket_(this), ip_(QHostAddress(QString::fromLatin1(ip)).toIPv4Address()) {
    // Only inside a namespace of our own: these are fixed ports.
    if (!inPrivateNetworkNamespace()) return;
    socket_.bind(QHostAddress(ip_), wizard::kServicePort);
    connect(&socket_, &QUdpSocket::readyRead, this, &FakeDevice::read);
}

int FakeDevice::timesReceived(int32_t seqId) const {
    // Counts resends too: a command that arrived twice under one sequence id gives 2.
    return int(std::count_if(received.begin(), received.end(), [&](const auto& c) { return c.seqId == seqId; }));
}

void FakeDevice::read() {
    for (QUdpSocket* from : {&socket_, &second_}) {
        // The state check passes over second_ until bindSecond() has bound it.
        while (from->state() == QAbstractSocket::BoundState && from->hasPendingDatagrams()) {
            const QNetworkDatagram d = from->receiveDatagram();
            const QByteArray bytes = d.data();
            const auto h = wizard::readCommandHeader(bytes.constData(), bytes.size());
            if (!h) continue;
            ReceivedCommand c{h->functionId, h->seqId, h->size, bytes.mid(wizard::kCommandHeaderSize)};
            if (rebooting_ || silent_) {
                ++lostWhileRebooting;
                continue;
            }
            // Answers and notices go to whoever sent the latest command taken in.
            wizard_ = d.senderAddress();
            received.append(c);
            // Answered before it is applied, so the answer leaves ahead of any notice or
            // announcement the command sets off. An answer that is lost or held does not stop the
            // command from taking effect.
            answer(c);
            if (rules_ && !refused(c)) apply(c);
        }
    }
}

bool FakeDevice::refused(const ReceivedCommand& c) const {
    if (refuses.contains(c.functionId)) return true;
    if (c.functionId != wizard::ManagePairedInfo) return false;
    // As the service: a table is refused whole for one entry without two keys.
    for (qsizetype at = 0; at + qsizetype(sizeof(PairedInfoStruct)) <= c.payload.size(); at += sizeof(PairedInfoStruct)) {
        // Copied out, as the payload's bytes need not be aligned for the struct.
        PairedInfoStruct entry;
        std::memcpy(&entry, c.payload.constData() + at, sizeof entry);
        if (!isKybKey(entry.SelfKybKey) || !isKybKey(entry.PairedKYBKey)) return true;
    }
    return false;
}

void FakeDevice::answer(const ReceivedCommand& c) {
    if (fault == Fault::Silence) return;
    const Answer fate = answerOf ? answerOf(c) : Answer::Sent;
    if (fate == Answer::Lost) return;
    const int32_t one = 1, zero = 0;
    const bool refuse = refused(c) || fate == Answer::RefusedButApplied;
    // An accepted port command gets its own payload back; the others get a 32-bit 1, and a refusal
    // of either kind gets 0.
    const bool echo = c.functionId == wizard::ManageHDMIPort && !refuse;
    const QByteArray payload = echo ? c.payload : QByteArray(reinterpret_cast<const char*>(refuse ? &zero : &one), 4);
    // The address stated inside the datagram is separate from the one it is sent from.
    // SecondAddress sends from the second but still states the first; Moved and AnswersAs use the
    // second for both.
    uint32_t stated = ip_;
    if (fault == Fault::Moved || fault == Fault::AnswersAs)
        stated = QHostAddress(QString::fromLatin1(secondAddress)).toIPv4Address();
    const QByteArray datagram = wizard::packAnswer({stated, c.functionId, c.seqId, refuse ? 0 : 1, int32_t(payload.size())},
                                                   payload.constData());
    if (fault == Fault::Hold || fate == Answer::Held) {
        held_.append(datagram);
        return;
    }
    if (fault == Fault::SecondAddress || fault == Fault::Moved || fault == Fault::AnswersAs) {
        bindSecond();
        second_.writeDatagram(datagram, wizard_, wizard::kWizardPort);
        return;
    }
    const int times = fault == Fault::Duplicate ? 2 : 1;
    for (int i = 0; i < times; ++i) socket_.writeDatagram(datagram, wizard_, wizard::kWizardPort);
}

void FakeDevice::release() {
    // The list is emptied before sending, so a second release() sends nothing twice.
    for (const QByteArray& d : std::exchange(held_, {}))
        socket_.writeDatagram(d, wizard_, wizard::kWizardPort);
}

void FakeDevice::sendNotice(int32_t functionId) {
    const int32_t one = 1;
    // Sequence id 0, as a notice answers no particular command.
    socket_.writeDatagram(wizard::packAnswer({ip_, functionId, 0, 1, 4}, reinterpret_cast<const char*>(&one)),
                          wizard_, wizard::kWizardPort);
}

void FakeDevice::announce(const QByteArray& datagram) {
    if (fault == Fault::Moved) bindSecond();
    QUdpSocket& from = fault == Fault::Moved ? second_ : socket_;
    from.writeDatagram(datagram, QHostAddress::LocalHost, multicast::kAnnouncementPort);
}

void FakeDevice::bindSecond() {
    if (second_.state() == QAbstractSocket::BoundState) return;
    // Moved: commands reach it there too, as at a service bound to any address.
    const quint16 port = fault == Fault::Moved ? wizard::kServicePort : 0;
    if (second_.bind(QHostAddress(QString::fromLatin1(secondAddress)), port) && port != 0)
        connect(&second_, &QUdpSocket::readyRead, this, &FakeDevice::read);
}

void FakeDevice::playDevice(const char* key, const char* hostName, int ports_, int displayMode_,
                            const QList<QString>& edids, std::chrono::milliseconds announceEvery,
                            std::chrono::milliseconds rebootFor) {
    // From here on commands change the device. The announcements and the reboot run on QTimers,
    // thus in real time and not on the test clock. The unique connection keeps a second call from
    // announcing twice per interval.
    rules_ = true;
    key_ = key;
    hostName_ = hostName;
    ports = ports_;
    displayMode = displayMode_;
    edids_ = edids;
    rebootFor_ = rebootFor;
    connect(&announceTimer_, &QTimer::timeout, this, &FakeDevice::announceNow, Qt::UniqueConnection);
    announceTimer_.start(announceEvery);
    announceNow();
}

namespace {
int32_t int32At(const QByteArray& payload) {
    int32_t v = 0;
    // A payload shorter than four bytes reads as 0, which apply() then takes as state 0 or port
    // operation 0.
    if (payload.size() >= 4) std::memcpy(&v, payload.constData(), 4);
    return v;
}
}  // namespace

void FakeDevice::apply(const ReceivedCommand& c) {
    switch (c.functionId) {
        case wizard::UpdateConfigToolState: {
            const int s = int32At(c.payload);
            // 8 and 10 put the device back to state 0 without pairs, and 9 changes nothing: a
            // device in state 3 stays in 3 after 9 and drops to 0 after 8.
            if (s == 8 || s == 10) {
                state = 0;
                pairTable.clear();
            } else if (s != 9) {
                state = s;
            }
            break;
        }
        case wizard::ManageHDMIPort:
            portOperation(int32At(c.payload));
            break;
        case wizard::ManagePrimaryEdid:
            primaryId = c.payload;
            break;
        case wizard::ManageSecondaryEdid:
            secondaryId = c.payload;
            break;
        case wizard::ManagePairedInfo:
            pairTable = c.payload;
            break;
        default:
            break;
    }
    announceNow();
}

// Operations 0 to 2 start a watch on the ports. 3 and 4 switch the display mode by a reboot, and
// only if the device is not in the wanted mode yet: 3 in mode 3 reboots into mode 1, 4 in any
// other mode reboots into mode 3.
void FakeDevice::portOperation(int op) {
    watch = -1;  // a new operation stops the running check
    if (op >= 0 && op <= 2) {
        watch = op;
        checkWatch();
    } else if (op == 3 && displayMode == 3 && softwareControl) {
        reboot(1);
    } else if (op == 4 && displayMode != 3 && softwareControl) {
        reboot(3);
    }
    if (cabling) {
        // The operator acts after the device took the command in.
        QTimer::singleShot(0, this, [this, op] {
            if (cabling) cabling(op);
        });
    }
}

// Bit 1 of ports stands for the first port and bit 2 for the second. With watch 2 and ports 3
// nothing is sent; unplug(2) makes it 1 and the notice goes out. Because the check also runs when
// a watch starts, a cable already in place is reported at once.
void FakeDevice::checkWatch() {
    int32_t notice = 0;
    if (watch == 0 && (ports & 1))
        notice = wizard::ManageSecondaryEdid;  // the primary-port notice shares its id
    else if (watch == 1 && (ports & 2))
        notice = wizard::SecondPortConnected;
    else if (watch == 2 && !(ports & 2))
        notice = wizard::SecondPortDisconnected;
    if (!notice) return;
    // One notice per watch: later plugging is not reported until a new operation sets it again.
    watch = -1;
    notices.append(notice);
    sendNotice(notice);
}

void FakeDevice::reboot(int newMode) {
    // Until the timer fires, read() counts commands as lost and announceNow() sends nothing, so
    // the new mode is first seen in the announcement after the reboot.
    rebooting_ = true;
    watch = -1;
    QTimer::singleShot(rebootFor_, this, [this, newMode] {
        rebooting_ = false;
        displayMode = newMode;
        announceNow();
    });
}

void FakeDevice::plug(int port) {
    // Any number but 1 means the second port: ports 1 becomes 3 after plug(2), and 2 after
    // unplug(1).
    ports |= port == 1 ? 1 : 2;
    checkWatch();
    announceNow();
}

void FakeDevice::unplug(int port) {
    ports &= ~(port == 1 ? 1 : 2);
    checkWatch();
    announceNow();
}

void FakeDevice::fallSilent() {
    silent_ = true;
    announceTimer_.stop();
}

void FakeDevice::wake() {
    silent_ = false;
    // start() without an argument keeps the earlier interval, so the next announcement comes one
    // interval later, not at once.
    if (rules_) announceTimer_.start();
}

void FakeDevice::announceNow() {
    if (!rules_ || rebooting_ || silent_) return;
    const Announced now{state, ports, displayMode};
    // Keeps only changes, though every announcement is sent: the same values three times in a row
    // leave one entry, while a change and a change back leave three.
    if (announced.isEmpty() || !(announced.back() == now)) announced.append(now);
    const uint32_t stated =
        fault == Fault::Moved ? QHostAddress(QString::fromLatin1(secondAddress)).toIPv4Address() : ip_;
    ConfigKYBDetail r = deviceRecord(stated, key_.constData(), hostName_.constData(), ports, displayMode);
    r.currentState = state;
    r.edidList = edids_;
    announce(multicast::buildDeviceAnnouncement(multicast::kyb_multicast_systemdetails, r));
}

QStringList commandsOf(const FakeDevice& d) {
    QStringList out;
    QSet<int32_t> seen;
    for (const auto& c : d.received) {
        // A resend whose answer crossed it on the way is the link's business.
        if (seen.contains(c.seqId)) continue;
        // A resend has the sequence id of its first copy; the same command given anew under
        // another id is listed again.
        seen.insert(c.seqId);
        switch (c.functionId) {
            case wizard::UpdateConfigToolState: out << QStringLiteral("state %1").arg(int32At(c.payload)); break;
            case wizard::ManageHDMIPort: out << QStringLiteral("port %1").arg(int32At(c.payload)); break;
            case wizard::ManagePrimaryEdid: out << "primary " + QString::fromLatin1(c.payload); break;
            case wizard::ManageSecondaryEdid: out << "secondary " + QString::fromLatin1(c.payload); break;
            case wizard::ManagePairedInfo: out << QStringLiteral("pairs %1").arg(c.payload.size()); break;
            default: out << QStringLiteral("function %1").arg(c.functionId, 0, 16); break;
        }
    }
    return out;
}

// Sets only what is passed in; announceNow() adds the state and the EDID list afterwards.
ConfigKYBDetail deviceRecord(uint32_t ip, const char* key, const char* hostName, int ports, int displayMode) {
    ConfigKYBDetail r;
    r.ip = ip;
    r.ports = ports;
    r.displayMode = displayMode;
    multicast::setTextField(r.key, sizeof r.key, key);
    multicast::setTextField(r.systemName, sizeof r.systemName, hostName);
    return r;
}

}  // namespace wizardtest
