/*
 * Puts the service's socket, sender and receiver and the test's desktop end in one process,
 * talking over real UDP sockets. Nothing on the service side runs by itself: UdpPeer::receive()
 * turns the Qt event loop, and only when its own socket is empty. Datagrams sent back to back
 * therefore wait together until the first receive(), which lets a test queue a burst or a bad
 * datagram before a good one. The byte helpers build both the commands sent and the replies
 * expected, while Link records what the receiver signals.
 */
#include "loopback_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <cstring>

#include "loopback_wiring.h"

namespace looptest {

// The size test comes first so that front() is not called on an empty list. A second interface of
// whatever kind makes this false.
bool inPrivateNetworkNamespace() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.front().type() == QNetworkInterface::Loopback;
}

// Values go out in the machine's own byte order, so on a little-endian machine 203 becomes cb 00
// 00 00.
QByteArray int32Bytes(std::initializer_list<int32_t> values) {
    QByteArray out;
    for (int32_t v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// The size is written as given and not checked against the payload, so a test can claim 8 bytes
// and send 4.
QByteArray rawCommand(int32_t code, int32_t size, const QByteArray& payload) {
    return int32Bytes({code, size}) + payload;
}

// A reply's header is 12 bytes, one int32 (the status) more than a command's 8.
QByteArray reply(int32_t code, int32_t status, const QByteArray& payload) {
    return int32Bytes({code, status, int32_t(payload.size())}) + payload;
}

QByteArray settingsBlock(int32_t show, int32_t enabled, int32_t timeout, const QByteArray& directory) {
    QByteArray block = int32Bytes({show, enabled, timeout}) + directory;
    // "/opt" makes 16 bytes, so 508 zeros follow. A directory over 512 bytes would make the count
    // negative; qMax holds it at 0 and left() cuts the excess.
    block.append(QByteArray(qMax<qsizetype>(0, 524 - block.size()), '\0'));
    return block.left(524);
}

namespace {

sockaddr_in address(const char* ip, quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

}  // namespace

UdpPeer::UdpPeer(const char* ip, quint16 port, int receiveBuffer) {
    // Non-blocking, because receive() must get control back from an empty socket to run the event
    // loop.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return;
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in self = address(ip, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

UdpPeer::~UdpPeer() {
    if (fd_ >= 0) ::close(fd_);
}

bool UdpPeer::sendTo(quint16 servicePort, const QByteArray& datagram, const char* from) const {
    // A fresh socket for each call lets the source address change from one datagram to the next.
    // Port 0 leaves the source port to the kernel, and answers are read from fd_, not here.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in source = address(from, 0);
    const sockaddr_in to = address("127.0.0.1", servicePort);
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0 &&
                    ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to) == datagram.size();
    ::close(fd);
    return ok;
}

std::optional<QByteArray> UdpPeer::receive() const {
    // Larger than the biggest UDP payload, so no datagram is cut short.
    QByteArray buffer(65536, '\0');
    for (int round = 0; round < 400; ++round) {
        const ssize_t n = ::recv(fd_, buffer.data(), size_t(buffer.size()), 0);
        // Zero is an empty datagram and gives an empty array, distinct from the nullopt of a
        // timeout.
        if (n >= 0) return buffer.left(n);
        // The service reads and answers in here; the poll then waits up to 5 ms for the answer,
        // and 400 rounds make the 2 s.
        QCoreApplication::processEvents();
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return std::nullopt;
}

bool UdpPeer::hasPending() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

Desktop::Desktop() : UdpPeer("127.0.0.1", loopback::kDesktopPort, 1 << 20) {}

bool Desktop::send(const QByteArray& datagram, const char* from) const {
    return sendTo(loopback::kServicePort, datagram, from);
}

Link::Link() {
    ipc::connectLoopbackLink(socket, sender, receiver);
    using R = ipc::IPCMessageReceiver;
    // These slots leave the status argument as the receiver passed it.
    QObject::connect(&receiver, &R::notifyAdvanceSettingChange,
                     [this](int* s, const QString& dir, AdvancedSettingsStatus&) {
                         events.push_back("settings " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
                                          std::to_string(s[2]) + " " + dir.toStdString());
                     });
    QObject::connect(&receiver, &R::notifyDisable_watchdog_timer,
                     [this](int* s, const QString& dir, AdvancedSettingsStatus&) {
                         events.push_back("disable " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
                                          std::to_string(s[2]) + " " + dir.toStdString());
                     });
    QObject::connect(&receiver, &R::notifyPlayerFailoverSettingChange,
                     [this](int v) { events.push_back("failover " + std::to_string(v)); });
    QObject::connect(&receiver, &R::notifyInvokeWMIcall, [this](g_wmi_args_t a, int method) {
        events.push_back("wmi " + std::to_string(method) + " " + std::to_string(a.arg[0]) + " " +
                         std::to_string(a.arg[1]) + " " + std::to_string(a.arg[2]) + " " + std::to_string(a.arg[3]));
    });
    QObject::connect(&receiver, &R::notifyInvokeLedWMIcall, [this](int value, int byte, int method) {
        events.push_back("led " + std::to_string(value) + " " + std::to_string(byte) + " " + std::to_string(method));
    });
    // The heartbeat controller answers at once with its list.
    QObject::connect(&receiver, &R::getHeartBeatSenderList, [this] {
        events.push_back("sender list");
        // Answers before the signal returns, with the list as it is at that moment, so a test may
        // fill heartbeatSenders after building the Link.
        receiver.heartBeatSenderIpList(heartbeatSenders);
    });
}

}  // namespace looptest
