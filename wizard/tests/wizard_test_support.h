// Test doubles of the wizard's surroundings: a clock the test moves for the
// command link's ticks, and fake devices that answer commands on
// 127.0.0.x:9088 with the faults a real network shows.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QTimer>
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

    std::chrono::milliseconds clock{0};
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
        Duplicate,     // answers every command twice
        Hold,          // keeps answers until release()
        SecondAddress, // answers from secondAddress, stating its own
        Moved,         // gained secondAddress: answers and announces from it,
                       // stating it; takes commands at both
        AnswersAs,     // answers from secondAddress stating it (as a host that
                       // saw the commands' ids would); announces as itself
    };

    explicit FakeDevice(const char* ip, QObject* parent = nullptr);
    bool ready() const { return socket_.state() == QAbstractSocket::BoundState; }
    uint32_t ip() const { return ip_; }

    Fault fault = Fault::None;
    const char* secondAddress = "127.0.0.12";  // for SecondAddress and Moved
    // Functions answered with status 0 and not acted on, besides what a
    // service refuses by itself (a pair table entry without two keys).
    QList<int32_t> refuses;
    // What becomes of one command's answer, the command taken all the same:
    // held until release(), lost, or status 0 (a refusal that applied it).
    enum class Answer { Sent, Held, Lost, RefusedButApplied };
    std::function<Answer(const ReceivedCommand&)> answerOf;
    QList<ReceivedCommand> received;

    int timesReceived(int32_t seqId) const;
    // Sends the held answers, oldest first.
    void release();
    // A notice of the service's own (sequence id 0) to the wizard.
    void sendNotice(int32_t functionId);
    // An announcement to the wizard host's discovery port.
    void announce(const QByteArray& datagram);

    // Plays a device by its service's rules from now on: configuration
    // states (8 and 10 make it 0 and drop the pairing, 9 keeps it, others
    // are stored), port checks answered with their notices once the
    // cabling gives the port, persistent display switched by a reboot
    // (silence, then the other display mode). Announces itself on every
    // change and every `announceEvery`.
    void playDevice(const char* key, const char* hostName, int ports, int displayMode,
                    const QList<QString>& edids, std::chrono::milliseconds announceEvery,
                    std::chrono::milliseconds rebootFor);
    // The operator's hands at a port operation this device received.
    std::function<void(int portOperation)> cabling;
    void plug(int port);    // HDMI port 1 or 2
    void unplug(int port);
    bool rebooting() const { return rebooting_; }
    // Stops answering and announcing, as a device that lost power.
    void fallSilent();
    // Answers and announces again.
    void wake();

    int state = 0;
    int ports = 0;
    int displayMode = 1;
    int watch = -1;  // the port check running: 0, 1, 2 or none
    // Off: the platform refuses to switch persistent display (no reboot).
    bool softwareControl = true;
    QByteArray primaryId;
    QByteArray secondaryId;
    QByteArray pairTable;
    struct Announced {
        int state, ports, displayMode;
        bool operator==(const Announced&) const = default;
    };
    // Every distinct announced record, in order, and the notices sent.
    QList<Announced> announced;
    QList<int32_t> notices;
    int lostWhileRebooting = 0;

private:
    void read();
    void answer(const ReceivedCommand& command);
    bool refused(const ReceivedCommand& command) const;
    void apply(const ReceivedCommand& command);
    void portOperation(int op);
    void checkWatch();
    void reboot(int newMode);
    void announceNow();
    void bindSecond();

    QUdpSocket socket_;
    QUdpSocket second_;
    uint32_t ip_;
    QList<QByteArray> held_;
    QHostAddress wizard_{QHostAddress::LocalHost};  // where the last command came from
    bool rules_ = false;
    bool rebooting_ = false;
    bool silent_ = false;
    QByteArray key_;
    QByteArray hostName_;
    QList<QString> edids_;
    std::chrono::milliseconds rebootFor_{0};
    QTimer announceTimer_;
};

// "state 8", "port 3", "primary ID", "secondary ID", "pairs 152"; each
// command once, however often the link sent it.
QStringList commandsOf(const FakeDevice& d);

// A device record as a service announces it.
ConfigKYBDetail deviceRecord(uint32_t ip, const char* key, const char* hostName, int ports = 1, int displayMode = 1);

}  // namespace wizardtest
