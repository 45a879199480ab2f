/*
 * Sends packed commands out through one socket and turns datagrams arriving on another into
 * signals. The constructor registers the record types, binds the answer port and hooks the
 * receiver's readyRead to the reading slot, which parses each waiting datagram and emits those
 * that hold a full answer header. The sockets share no state, so matching an answer to its command
 * is left to whoever takes the signal.
 */
#include "UDPSocket.h"

#include <QHostAddress>
#include <QNetworkDatagram>

#include "command_payloads.h"
#include "common/wizard_link_header.h"

namespace ipc {

UDPSocket::UDPSocket(QObject* parent) : QObject(parent), sender_(this), receiver_(this) {
    pairing::registerLinkRecords();
    // A failed bind is not reported: the first command then ends in the give-up.
    if (!receiver_.bind(QHostAddress(QHostAddress::AnyIPv4), wizard::kWizardPort))
        qInfo("Answer port %u not bound: %s", unsigned(wizard::kWizardPort), qPrintable(receiver_.errorString()));
    connect(&receiver_, &QUdpSocket::readyRead, this, &UDPSocket::receiveDataFromSocket);
}

UDPSocket::~UDPSocket() { close(); }

bool UDPSocket::isListening() const { return receiver_.state() == QAbstractSocket::BoundState; }

void UDPSocket::close() {
    // Disconnected before the abort, so no read can start on a socket being closed. The destructor
    // comes through here again after an explicit close.
    disconnect(&receiver_, &QUdpSocket::readyRead, this, nullptr);
    receiver_.abort();
    sender_.abort();
}

bool UDPSocket::sendDataToSocket(const SocketMessageFormatCommand& data) {
    const QByteArray datagram = pairing::commandDatagram(data);
    // writeDatagram gives -1 on failure, so comparing with the full length catches both an error
    // and a short write.
    if (sender_.writeDatagram(datagram, QHostAddress(quint32(data.ip)), wizard::kServicePort) != datagram.size()) {
        qCritical("Message Not send error");
        return false;
    }
    return true;
}

void UDPSocket::receiveDataFromSocket() {
    // Drains everything waiting, because QUdpSocket does not announce further datagrams while one
    // is left unread.
    while (receiver_.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = receiver_.receiveDatagram();
        const auto answer = pairing::readAnswer(datagram.data());
        // A datagram too short for an answer is already taken off the socket here, so it cannot
        // hold up those behind it.
        if (!answer) continue;
        emit notifyMessageReceived(*answer);
    }
}

}  // namespace ipc
