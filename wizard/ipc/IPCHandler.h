// The command link to the devices' services: one queue for all devices,
// its head sent every 500 ms until the device's matching answer arrives.
// After 101 sends without one the link gives up, drops the queue and
// reports the head's device. Main thread only.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

#include "UDPSocket.h"
#include "common/edid_type.h"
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

    // Stamps the process-wide sequence id and queues the command.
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
    // A new run: the commands still queued for devices outside it (the
    // previous run's releases to a device gone silent) are dropped, so the
    // new run's commands do not wait behind them. Returns how many went.
    int dropCommandsExcept(const QList<int>& ips);
    // Stops everything at once (timer, sockets, queue) for a handler whose
    // deletion is deferred: it may be inside its own tick.
    void shutDown();

    QList<SocketMessageFormatCommand> queuedCommands() const;
    int retryCount() const;
    bool isTicking() const;
    std::chrono::milliseconds tickInterval() const;
    bool isListening() const { return socket_.isListening(); }
    // The sequence id the next queued command takes.
    static int32_t nextSeqId();

signals:
    void KYBNotResponding(int ip);

public slots:
    void sendMessage();
    void ReceiveMessage(const SocketMessageFormatResponse& response);
    void sendAllMessageFromQueue();

private:
    void queue(int ip, int32_t functionId, QByteArray payload);

    ipc::UDPSocket socket_;
    std::unique_ptr<wizardtime::Ticker> timer_;
    mutable QMutex mutex_;
    QList<SocketMessageFormatCommand> queue_;
    int retries_ = 0;
};
