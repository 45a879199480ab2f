/*
 * Builds datagrams word by word and plays the service over a real UDP socket, waiting inside the
 * event loop so that Qt objects in the same thread keep working.
 */
#include "ipc_test_support.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <cstring>

namespace ipctest {

QByteArray int32Bytes(std::initializer_list<int32_t> values) {
    QByteArray out;
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

QByteArray rawReply(int32_t code, int32_t size, const QByteArray& payload) {
    // The size field is taken from the caller and not from the payload, so a test can send a reply
    // whose stated length is wrong.
    return int32Bytes({code, 1, size}) + payload;
}

bool inPrivateNetworkNamespace() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.first().name() == QLatin1String("lo");
}

ServiceEnd::ServiceEnd(quint16 port) { socket_.bind(QHostAddress::LocalHost, port); }

std::optional<QByteArray> ServiceEnd::receive() {
    // A timeout gives nullopt, which differs from an empty datagram.
    if (!waitFor([&] { return socket_.hasPendingDatagrams(); })) return std::nullopt;
    return socket_.receiveDatagram().data();
}

std::optional<QByteArray> ServiceEnd::receiveNow() {
    if (!socket_.hasPendingDatagrams()) return std::nullopt;
    return socket_.receiveDatagram().data();
}

bool ServiceEnd::send(const QByteArray& datagram, quint16 toPort) {
    return socket_.writeDatagram(datagram, QHostAddress::LocalHost, toPort) == datagram.size();
}

}  // namespace ipctest
