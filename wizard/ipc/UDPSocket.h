// The wizard's datagram end of the command link: commands leave from an
// unbound socket for port 9088 of each device, answers arrive on 0.0.0.0:9089
// from whichever address of its own the device answers from. The address an
// answer states, and the sequence id it echoes, pick the command it ends.
#pragma once

#include <QObject>
#include <QUdpSocket>

#include "wizard_link_records.h"

namespace ipc {

class UDPSocket : public QObject {
    Q_OBJECT
public:
    explicit UDPSocket(QObject* parent = nullptr);
    ~UDPSocket() override;

    // True while answers can arrive (port 9089 bound).
    bool isListening() const;
    // Closes both sockets at once, so another object can bind 9089.
    void close();

signals:
    void notifyMessageReceived(SocketMessageFormatResponse data);

public slots:
    // False when the datagram did not leave ("Message Not send error").
    bool sendDataToSocket(const SocketMessageFormatCommand& data);
    void receiveDataFromSocket();

private:
    QUdpSocket sender_;
    QUdpSocket receiver_;
};

}  // namespace ipc
