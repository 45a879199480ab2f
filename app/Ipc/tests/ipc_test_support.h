// The service's end as the desktop tests see it: a plain UDP socket on the
// loopback address that takes the desktop's commands and sends it replies.
#pragma once

#include <QByteArray>
#include <QUdpSocket>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace ipctest {

QByteArray int32Bytes(std::initializer_list<int32_t> values);
// A reply datagram whose size field says `size`.
QByteArray rawReply(int32_t code, int32_t size, const QByteArray& payload);

// True when this process sees only the loopback interface (a network
// namespace of its own, where the fixed ports are free).
bool inPrivateNetworkNamespace();

class ServiceEnd {
public:
    // Port 0: a free one.
    explicit ServiceEnd(quint16 port = 0);
    quint16 port() const { return socket_.localPort(); }
    // The next datagram, running the event loop meanwhile (2 s at most).
    std::optional<QByteArray> receive();
    // A datagram already waiting, if any (loopback sends arrive at once).
    std::optional<QByteArray> receiveNow();
    bool send(const QByteArray& datagram, quint16 toPort);

private:
    QUdpSocket socket_;
};

// Runs the event loop until `done` holds or about 2 s have passed.
template <typename Done>
bool waitFor(Done done);

}  // namespace ipctest

#include <QCoreApplication>
#include <QDeadlineTimer>

template <typename Done>
bool ipctest::waitFor(Done done) {
    QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
