#include "wizard_test_support.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <algorithm>

#include "common/wizard_link_header.h"

namespace wizardtest {
namespace {

class FakeTicker : public wizardtime::Ticker {
public:
    FakeTicker(std::shared_ptr<FakeTimers::State> s, const std::chrono::milliseconds* now) : s_(std::move(s)), now_(now) {}
    ~FakeTicker() override { s_->alive = false; }
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        s_->active = true;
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
    return std::make_unique<FakeTicker>(s, &now);
}

void FakeTimers::advance(std::chrono::milliseconds by, const std::function<void()>& between) {
    const auto target = now + by;
    for (int fired = 0; fired < 1000000; ++fired) {
        std::shared_ptr<State> next;
        for (const auto& s : states_)
            if (s->alive && s->active && s->due <= target && (!next || s->due < next->due)) next = s;
        if (!next) break;
        now = next->due;
        next->due += next->interval;
        auto tick = next->tick;  // the tick may restart its timer
        tick();
        if (between) between();
    }
    now = target;
    std::erase_if(states_, [](const auto& s) { return !s->alive; });
}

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool inPrivateNetworkNamespace() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.front().type() == QNetworkInterface::Loopback;
}

FakeDevice::FakeDevice(const char* ip, QObject* parent)
    : QObject(parent), socket_(this), ip_(QHostAddress(QString::fromLatin1(ip)).toIPv4Address()) {
    statedAddress = ip_;
    // Only inside a namespace of our own: these are fixed ports.
    if (!inPrivateNetworkNamespace()) return;
    socket_.bind(QHostAddress(ip_), wizard::kServicePort);
    connect(&socket_, &QUdpSocket::readyRead, this, &FakeDevice::read);
}

int FakeDevice::timesReceived(int32_t seqId) const {
    return int(std::count_if(received.begin(), received.end(), [&](const auto& c) { return c.seqId == seqId; }));
}

void FakeDevice::read() {
    while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_.receiveDatagram();
        const QByteArray bytes = d.data();
        const auto h = wizard::readCommandHeader(bytes.constData(), bytes.size());
        if (!h) continue;
        ReceivedCommand c{h->functionId, h->seqId, h->size, bytes.mid(wizard::kCommandHeaderSize)};
        wizard_ = d.senderAddress();
        received.append(c);
        answer(c);
    }
}

void FakeDevice::answer(const ReceivedCommand& c) {
    if (fault == Fault::Silence) return;
    const int32_t one = 1;
    const bool echo = c.functionId == wizard::ManageHDMIPort;
    const QByteArray payload = echo ? c.payload : QByteArray(reinterpret_cast<const char*>(&one), 4);
    const uint32_t stated = fault == Fault::OtherAddress ? statedAddress : ip_;
    const QByteArray datagram =
        wizard::packAnswer({stated, c.functionId, c.seqId, 1, int32_t(payload.size())}, payload.constData());
    if (fault == Fault::Hold) {
        held_.append(datagram);
        return;
    }
    const int times = fault == Fault::Duplicate ? 2 : 1;
    for (int i = 0; i < times; ++i) socket_.writeDatagram(datagram, wizard_, wizard::kWizardPort);
}

void FakeDevice::release() {
    for (const QByteArray& d : std::exchange(held_, {}))
        socket_.writeDatagram(d, wizard_, wizard::kWizardPort);
}

void FakeDevice::sendNotice(int32_t functionId) {
    const int32_t one = 1;
    socket_.writeDatagram(wizard::packAnswer({ip_, functionId, 0, 1, 4}, reinterpret_cast<const char*>(&one)),
                          wizard_, wizard::kWizardPort);
}

void FakeDevice::announce(const QByteArray& datagram) {
    socket_.writeDatagram(datagram, QHostAddress::LocalHost, multicast::kAnnouncementPort);
}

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
