// The service's end of the loopback link: commands arrive on
// 127.0.0.1:9080, replies and notices leave for 127.0.0.1:9081. Replies
// come from several threads, so the send side is a plain datagram socket
// used under a mutex rather than a QUdpSocket bound to the main thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <mutex>

#include "common/log_throttle.h"
#include "common/loopback_message.h"

class QUdpSocket;

namespace ipc {

class UDPSocket : public QObject {
    Q_OBJECT
public:
    explicit UDPSocket(QObject* parent = nullptr, quint16 receivePort = loopback::kServicePort,
                       quint16 sendPort = loopback::kDesktopPort);
    ~UDPSocket() override;

    bool isListening() const { return bound_; }

    // Commands handled before the event loop gets its turn again.
    static constexpr int kDatagramsPerPass = 32;
    static constexpr int kPassMilliseconds = 50;
    // The time share of a pass; a test that needs one pass to take a whole
    // burst on a busy machine makes it longer.
    void setPassMilliseconds(int ms) { passMilliseconds_ = ms; }

signals:
    void notifyMessageReceived(SocketMessageFormatCommand data);

public slots:
    void receiveDataFromSocket();
    // Any thread.
    void sendDataToSocket(QByteArray data);

private:
    void handleDatagram(const QByteArray& datagram, const QString& sender);

    QUdpSocket* receiveSocket_;
    bool bound_ = false;
    int passMilliseconds_ = kPassMilliseconds;
    int sendFd_ = -1;
    quint16 sendPort_;
    std::mutex sendMutex_;
    // Lines a flood could write per datagram: one a second per kind, with
    // the count since the last.
    logger::LineThrottle foreignLines_;
    std::array<logger::LineThrottle, 5> faultLines_;  // by loopback::DatagramFault
};

}  // namespace ipc
