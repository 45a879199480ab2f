// The command link to the devices' services: the commands of each device
// in their order, the first of every device sent every 500 ms until that
// device's matching answer arrives. After 101 sends without one the link
// gives up on that device: its commands are dropped and it is reported;
// the other devices' commands go on. A matching answer with status 0 is the
// device refusing the command: its commands are dropped and it is reported
// the same way. Main thread only.
#pragma once

#include <QHash>
#include <array>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

#include "UDPSocket.h"
#include "common/edid_type.h"
#include "common/log_throttle.h"
#include "common/paired_info.h"
#include "common/port_type.h"
#include "common/qeld_state.h"
#include "wizard_link_records.h"
#include "wizard_timers.h"

class IPCHandler : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResendInterval{500};
    // Each tick of the close flush sends the whole queue once; at this pace
    // a device behind an unanswered head gets each command 20 times a second.
    static constexpr std::chrono::milliseconds kFlushInterval{50};
    static constexpr int kMaxRetries = 100;

    explicit IPCHandler(QObject* parent = nullptr);
    ~IPCHandler() override;

    // Stamps the process-wide sequence id and queues the command. A repeat
    // of the command still waiting last for its device (a step asking again
    // on every tick) is not queued again: it is on its way.
    void AddMessage(SocketMessageFormatCommand command);

    void sendMessageToManageKYBHDMIPort(int ip, PortType port);
    void sendMessageToManageEdid(int ip, const QString& displayId, EdidType type);
    void sendMessageToUpdateState(int ip, QELD_STATE state);
    void sendMessageToCheckCompatiblity(int ip, QELD_STATE state);
    // An empty table queues nothing.
    void SendKybPairTableMessageToService(int ip, const QList<PairedInfoStruct>& pairs);

    // The close flush: from now on every tick sends the whole queue.
    void clearIPCQueue();
    // Drops the queue at a start-over.
    void pubClearP2POnStartover();
    // Drops the queued commands of these devices (a run's, at Close).
    void dropCommandsOf(const QList<uint32_t>& ips);
    // The device commanded at `from` is at `to` now: its queued commands,
    // in their order, go there.
    void follow(int from, int to);
    // Stops everything at once (timer, sockets, queue) for a handler whose
    // deletion is deferred: it may be inside its own tick.
    void shutDown();

    // Every device's commands, each device's in the order they go.
    QList<SocketMessageFormatCommand> queuedCommands() const;
    // The sends of the first queued command's device since its last answer.
    int retryCount() const;
    bool isTicking() const;
    std::chrono::milliseconds tickInterval() const;
    bool isListening() const { return socket_.isListening(); }
    // The sequence id the next queued command takes; each is drawn at
    // random, never 0.
    static int32_t nextSeqId();

signals:
    void KYBNotResponding(int ip);
    // The device answered its first command with status 0; the command's
    // function and payload.
    void KYBRefused(int ip, int functionId, QByteArray payload);
    // The device took its first command (answered it, status not 0),
    // stating `answeredAs` as its address.
    void commandTaken(SocketMessageFormatCommand command, int answeredAs);

public slots:
    void sendMessage();
    void ReceiveMessage(const SocketMessageFormatResponse& response);
    void sendAllMessageFromQueue();

private:
    void queue(int ip, int32_t functionId, QByteArray payload);
    // "Received P2P Message ...": a device floods it at will, so at most
    // one line a second per sender and kind, with the count since; what a
    // second held after its line is written at the next tick past it.
    // `device`: the device whose waiting command the answer echoes, 0 for none.
    void logAnswer(const SocketMessageFormatResponse& r, int device);
    void logHeldAnswers();

    ipc::UDPSocket socket_;
    std::unique_ptr<wizardtime::Ticker> timer_;
    mutable QMutex mutex_;
    QList<SocketMessageFormatCommand> queue_;
    // Per device this link has commanded: ticks that found a command of it
    // queued since its last matched answer (0 once its queue is empty).
    QHash<int, int> retries_;
    // By kind: a queued command's answer, each of the service's three port
    // notices, anything else (repeats, strangers' sequence ids). A line a
    // second per kind for each device this link commands (retries_), and
    // one for every other address together: any host can send notices
    // stating a new address each time.
    std::array<logger::LineThrottle, 5> answerLines_{
        logger::LineThrottle(std::chrono::seconds(1), 64), logger::LineThrottle(std::chrono::seconds(1), 64),
        logger::LineThrottle(std::chrono::seconds(1), 64), logger::LineThrottle(std::chrono::seconds(1), 64),
        logger::LineThrottle(std::chrono::seconds(1), 64)};
};
