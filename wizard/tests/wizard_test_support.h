// Test doubles of the wizard's surroundings: a clock the test moves for the
// command link's ticks, and fake devices that answer commands on
// 127.0.0.x:9088 with the faults a real network shows.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "common/kyb_announcement.h"
#include "wizard_timers.h"

namespace wizardtest {

using namespace std::chrono_literals;

// Ticks fire only inside advance(), in time order, on the calling thread;
// pauses return at once and are noted.
class FakeTimers : public wizardtime::TimerSource {
public:
    struct State {
        bool alive = true;
        bool active = false;
        std::chrono::milliseconds interval{0};
        std::chrono::milliseconds due{0};
        std::function<void()> tick;
    };

    std::unique_ptr<wizardtime::Ticker> makeTicker() override;
    void pause(std::chrono::milliseconds interval) override { pauses.push_back(interval); }

    // Moves the clock, firing every tick that falls due; `between` runs
    // after each one (the tests let sockets deliver there).
    void advance(std::chrono::milliseconds by, const std::function<void()>& between = {});

    std::chrono::milliseconds now{0};
    std::vector<std::chrono::milliseconds> pauses;

private:
    std::vector<std::shared_ptr<State>> states_;
};

// The process's timer source for the wizard's objects, installed on first
// use (before the first command link is made).
FakeTimers& testTimers();

// Lets queued socket notifications and deferred deletions run.
void pump();
// True only in a network namespace of our own: the loopback link alone.
bool inPrivateNetworkNamespace();

struct ReceivedCommand {
    int32_t functionId = 0;
    int32_t seqId = 0;
    int32_t size = 0;
    QByteArray payload;
};

// A device's end of the command link, answering as a service does: to the
// sender's address, port 9089, status 1.
class FakeDevice : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        Silence,       // receives, never answers
        OtherAddress,  // states another address inside its answers
        Duplicate,     // answers every command twice
        Hold,          // keeps answers until release()
    };

    explicit FakeDevice(const char* ip, QObject* parent = nullptr);
    bool ready() const { return socket_.state() == QAbstractSocket::BoundState; }
    uint32_t ip() const { return ip_; }

    Fault fault = Fault::None;
    uint32_t statedAddress = 0;  // for OtherAddress
    QList<ReceivedCommand> received;

    int timesReceived(int32_t seqId) const;
    // Sends the held answers, oldest first.
    void release();
    // A notice of the service's own (sequence id 0) to the wizard.
    void sendNotice(int32_t functionId);
    // An announcement to the wizard host's discovery port.
    void announce(const QByteArray& datagram);

private:
    void read();
    void answer(const ReceivedCommand& command);

    QUdpSocket socket_;
    uint32_t ip_;
    QList<QByteArray> held_;
    QHostAddress wizard_{QHostAddress::LocalHost};  // where the last command came from
};

// A device record as a service announces it.
ConfigKYBDetail deviceRecord(uint32_t ip, const char* key, const char* hostName, int ports = 1, int displayMode = 1);

}  // namespace wizardtest
