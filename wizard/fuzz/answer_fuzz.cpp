// pairingtool's command link under arbitrary answer datagrams: the datagram
// goes over loopback to the wizard's answer port and through its decoder to
// the command queue, whose head is a command to the device on 127.0.0.1.
// The sequence id field is taken relative to the head's (the process-wide
// counter moves on with every input), so seeds can answer it. The head may
// leave the queue only for an answer of its function and sequence, whatever
// address it states;
// with status 0 that answer is a refusal: every command of the device goes,
// and the refusal is reported once.
#include <QCoreApplication>
#include <cstring>

#include "IPCHandler.h"
#include "command_payloads.h"
#include "common/wizard_link_header.h"
#include "fuzz_target.h"
#include "qt_harness.h"
#include "still_timers.h"

namespace {

constexpr int kDevice = 0x7f000001;

struct Link {
    const emu::Board& board = qtfuzz::harnessBoard();
    bool timers = (wizardfuzz::useStillTimers(), true);
    IPCHandler handler;
    qtfuzz::LoopbackSocket device;
    int refusals = 0;

    Link() {
        if (!handler.isListening()) qtfuzz::unusable("answer port taken: run the harness under boardemu-nsrun");
        QObject::connect(&handler, &IPCHandler::KYBRefused, [this](int ip, int) {
            if (ip != kDevice) __builtin_trap();
            ++refusals;
        });
    }
    static Link& instance() {
        static Link* l = new Link;  // kept to the end of the process
        return *l;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Link& l = Link::instance();
    // Every input meets the same two commands: a state, then a port operation.
    l.handler.pubClearP2POnStartover();
    l.handler.sendMessageToUpdateState(kDevice, QELD_STATE(6));
    l.handler.sendMessageToManageKYBHDMIPort(kDevice, PortType(6));
    l.refusals = 0;
    const qsizetype before = l.handler.queuedCommands().size();
    const SocketMessageFormatCommand head = l.handler.queuedCommands().front();

    QByteArray datagram = qtfuzz::datagramOf(data, size);
    if (datagram.size() >= 12) {
        int32_t seq = 0;
        std::memcpy(&seq, datagram.constData() + 8, 4);
        seq = int32_t(uint32_t(seq) + uint32_t(head.seqId));
        std::memcpy(datagram.data() + 8, &seq, 4);
    }
    l.device.sendTo(wizard::kWizardPort, datagram);
    // The answer socket reads what is queued for it when the loop looks.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    const auto answer = pairing::readAnswer(datagram);
    // Whatever address the answer states: its id is what only the device
    // could echo.
    const bool matches = answer && answer->functionId == head.functionId && answer->seqId == head.seqId;
    const auto queued = l.handler.queuedCommands();
    const bool taken = queued.isEmpty() || queued.front().seqId != head.seqId;
    if (taken != matches) __builtin_trap();
    const bool refused = matches && answer->status == 0;
    if (l.refusals != (refused ? 1 : 0)) __builtin_trap();
    if (refused && !queued.isEmpty()) __builtin_trap();
    if (matches && !refused && queued.size() != before - 1) __builtin_trap();
    return 0;
}
