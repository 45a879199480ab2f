// The desktop program's end of the loopback link: replies and notices
// arrive on 127.0.0.1:9081, commands leave for 127.0.0.1:9080. Only
// datagrams from the loopback address are taken, and each is checked
// against its own length before anything is read from it. Any local user
// can send to the port: the failover page takes no answer's content (it
// reads the settings file).
#pragma once

#include <QObject>

#include "common/loopback_message.h"

class QTimer;
class QUdpSocket;

namespace ipc {

class UDPSocket : public QObject {
    Q_OBJECT
public:
    // The ports are parameters so tests can run the socket on free ports.
    explicit UDPSocket(QObject* parent = nullptr, quint16 receivePort = loopback::kDesktopPort,
                       quint16 sendPort = loopback::kServicePort);
    ~UDPSocket() override;

    bool isListening() const { return bound_; }
    quint16 receivePort() const;
    bool replyTimerActive() const;

signals:
    // The payload is the socket's and is gone when the emission returns.
    void notifyMessageReceived(SocketMessageFormatResponse data);

public slots:
    void sendDataToSocket(SocketMessageFormatCommand data);
    void receiveDataFromSocket();
    // A command without answer is not resent; the heartbeat watch is the
    // link's only liveness check.
    void timerExpired() {}

private:
    QUdpSocket* sendSocket_;
    QUdpSocket* receiveSocket_;
    QTimer* replyTimer_;
    quint16 sendPort_;
    bool bound_ = false;
};

}  // namespace ipc
