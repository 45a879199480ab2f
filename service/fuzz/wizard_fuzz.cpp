// guardservice's end of the wizard link under arbitrary command datagrams:
// the datagram goes over loopback to the service's wizard socket and
// through the receiver as the service wires it, with the relays to the
// desktop. Every answer must be a whole answer datagram to the command it
// answers, every relay a whole reply datagram. The port manager behind the
// receiver is left out: what it is handed is read here instead.
#include <QList>
#include <QString>
#include <cstring>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "PFOWizardTool/ConfigToolSocket.h"
#include "PFOWizardTool/wizard_wiring.h"
#include "fuzz_target.h"
#include "qt_harness.h"

namespace {

struct Service {
    const emu::Board& board = qtfuzz::harnessBoard();
    ipc::ConfigToolSocket socket;  // the service's wizard port
    ipc::IPCSocketSender sender;
    ipc::IPCMessageReceiver receiver;
    qtfuzz::LoopbackSocket wizard{wizard::kWizardPort};
    int relays = 0;

    Service() {
        socket.initiateSocket();
        ipc::connectWizardSocket(socket, receiver);
        ipc::connectWizardRelays(receiver, sender);
        QObject::connect(&sender, &ipc::IPCSocketSender::notifyMessageSendToSocket, [this](const QByteArray& d) {
            SocketMessageFormatResponse reply;
            if (loopback::parseReplyDatagram(d.constData(), d.size(), reply) != loopback::DatagramFault::None ||
                reply.size != d.size() - loopback::kReplyHeaderSize)
                __builtin_trap();
            ++relays;
        });
        // What the port manager would be handed.
        auto readId = [](const QString& id) {
            volatile qsizetype n = id.toUtf8().size();
            (void)n;
        };
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyPrimaryEdidReceived, readId);
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifySecondaryEdidReceived, readId);
        QObject::connect(&receiver, &ipc::IPCMessageReceiver::signalSetPairedInfoOnConfigurationEnd,
                         [](const QList<PairedInfoStruct>& table) {
                             for (const auto& e : table)
                                 if (::strnlen(e.SelfKybKey, sizeof e.SelfKybKey) > sizeof e.SelfKybKey)
                                     __builtin_trap();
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
    const QByteArray datagram = qtfuzz::datagramOf(data, size);
    s.wizard.sendTo(wizard::kServicePort, datagram);
    s.socket.receiveDataFromSocket();
    ConfigSocketMessageFormatCommand command;
    const bool taken =
        wizard::parseCommandDatagram(datagram.constData(), datagram.size(), command) == wizard::DatagramFault::None;
    // An answer carries the command's function and sequence ids; a refused
    // datagram is not answered.
    const auto answers = s.wizard.drain();
    if (!taken && !answers.empty()) __builtin_trap();
    for (const QByteArray& a : answers) {
        if (a.size() < wizard::kAnswerHeaderSize) __builtin_trap();
        int32_t header[5];
        std::memcpy(header, a.constData(), sizeof header);
        if (header[1] != command.functionId || header[2] != command.sequenceId) __builtin_trap();
        if (header[4] != a.size() - wizard::kAnswerHeaderSize) __builtin_trap();
    }
    return 0;
}
