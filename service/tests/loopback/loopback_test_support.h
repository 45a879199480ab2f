// The loopback link's real objects, wired as the service wires them, and a
// desktop end of the test's own on 127.0.0.1:9081. The fixed ports need the
// test's private network namespace (boardemu-nsrun).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "kyb_list_source.h"

namespace looptest {

// True when this process sees only the loopback interface: a namespace of
// its own, where the fixed ports are free.
bool inPrivateNetworkNamespace();

QByteArray int32Bytes(std::initializer_list<int32_t> values);
// A command datagram whose size field says `size`.
QByteArray rawCommand(int32_t code, int32_t size, const QByteArray& payload);
inline QByteArray command(int32_t code, const QByteArray& payload = {}) {
    return rawCommand(code, int32_t(payload.size()), payload);
}
QByteArray reply(int32_t code, int32_t status, const QByteArray& payload = {});
// The advanced-settings block: three int32 and the directory, zero-filled.
QByteArray settingsBlock(int32_t show, int32_t enabled, int32_t timeout, const QByteArray& directory);

struct ListSource : ipc::KybListSource {
    QList<ConfigKYBDetail> getKybInfoList() override { return list; }
    QList<ConfigKYBDetail> list;
};

// The test's desktop program: receives on 127.0.0.1:9081.
// A test's own end of a UDP link to the service: a socket bound to ip:port
// that receives, and sends that go out from a socket bound to a given
// address (the address the service sees).
class UdpPeer {
public:
    // receiveBuffer > 0 asks the kernel for that much room (bursts of replies).
    UdpPeer(const char* ip, quint16 port, int receiveBuffer = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    bool ready() const { return fd_ >= 0; }
    // Sends to 127.0.0.1:servicePort from a socket bound to `from`.
    bool sendTo(quint16 servicePort, const QByteArray& datagram, const char* from) const;
    // The next datagram, running the Qt event loop meanwhile (about 2 s at
    // most).
    std::optional<QByteArray> receive() const;
    // A datagram already waiting, without waiting.
    bool hasPending() const;

private:
    int fd_ = -1;
};

// The desktop program's end: receives on 127.0.0.1:9081.
class Desktop : public UdpPeer {
public:
    Desktop();
    // Sends to 127.0.0.1:9080 from a socket bound to `from`.
    bool send(const QByteArray& datagram, const char* from = "127.0.0.1") const;
};

// Socket, sender and receiver wired as in the service; the receiver's
// outward signals noted as text.
class Link {
public:
    Link();
    ipc::UDPSocket socket;
    ipc::IPCSocketSender sender;
    ListSource devices;
    ipc::IPCMessageReceiver receiver{&devices};
    std::vector<std::string> events;
    // What the heartbeat stand-in answers a sender-list request with.
    QList<int> heartbeatSenders;
};

}  // namespace looptest
