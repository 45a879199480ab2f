// guardservice's loopback link under arbitrary command datagrams: the
// datagram goes over loopback to the service's own socket on its port and
// through the receiver and the reply packer as the service wires them.
// Every reply that comes back must be a whole reply datagram. The
// watchdog keeper and the WMI controller behind the receiver are left out:
// what they are handed is read here instead.
#include <QList>
#include <QString>
#include <cstring>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "common/kyb_announcement.h"
#include "fuzz_target.h"
#include "loopback_wiring.h"
#include "qt_harness.h"

namespace {

// The list a device list request is answered with: one device with two
// displays and one without any.
class FixedList final : public ipc::KybListSource {
public:
    QList<ConfigKYBDetail> getKybInfoList() override {
        ConfigKYBDetail a;
        a.ip = 0x0ac80001;
        a.ports = 3;
        a.displayMode = 3;
        a.currentState = 6;
        multicast::setTextField(a.key, sizeof a.key, QByteArray(32, 'a'));
        a.edidList = {QStringLiteral("DEL-4242-primary"), QStringLiteral("DEL-4243-secondary")};
        ConfigKYBDetail b;
        b.ip = 0x0ac80002;
        multicast::setTextField(b.key, sizeof b.key, QByteArray(32, 'b'));
        return {a, b};
    }
};

void checkReply(const QByteArray& datagram) {
    SocketMessageFormatResponse reply;
    if (loopback::parseReplyDatagram(datagram.constData(), datagram.size(), reply) != loopback::DatagramFault::None)
        __builtin_trap();
    if (reply.size != datagram.size() - loopback::kReplyHeaderSize) __builtin_trap();
}

struct Service {
    const emu::Board& board = qtfuzz::harnessBoard();
    FixedList list;
    ipc::UDPSocket socket;  // the service's ports
    ipc::IPCSocketSender sender;
    ipc::IPCMessageReceiver receiver{&list};
    qtfuzz::LoopbackSocket desktop{loopback::kDesktopPort};
    int replies = 0;

    Service() {
        if (!socket.isListening()) qtfuzz::unusable("service port taken: run the harness under boardemu-nsrun");
        ipc::connectLoopbackLink(socket, sender, receiver);
        QObject::connect(&sender, &ipc::IPCSocketSender::notifyMessageSendToSocket, [this](const QByteArray& d) {
            checkReply(d);
            ++replies;
        });
        // What the keeper and the WMI controller would be handed.
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyAdvanceSettingChange,
                         [](int* fields, const QString& directory, AdvancedSettingsStatus& status) {
                             volatile unsigned sum = unsigned(fields[0]) + unsigned(fields[1]) + unsigned(fields[2]) +
                                                     unsigned(directory.toUtf8().size());
                             (void)sum;
                             status.status = 1;
                         });
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyDisable_watchdog_timer,
                         [](int* fields, const QString& directory, AdvancedSettingsStatus&) {
                             volatile unsigned sum = unsigned(fields[0]) + unsigned(fields[1]) + unsigned(fields[2]) +
                                                     unsigned(directory.size());
                             (void)sum;
                         });
    }
    static Service& instance() {
        static Service* s = new Service;  // kept to the end of the process
        return *s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Service& s = Service::instance();
    s.replies = 0;
    s.desktop.sendTo(loopback::kServicePort, qtfuzz::datagramOf(data, size));
    s.socket.receiveDataFromSocket();
    // Each reply went out once, whole.
    const auto sent = s.desktop.drain();
    if (int(sent.size()) != s.replies) __builtin_trap();
    for (const QByteArray& d : sent) checkReply(d);
    return 0;
}
