// pairingtool's discovery under arbitrary announcements: the datagram goes
// through the receiver's decoder as the wizard sets it up (type 3 status
// reports included), the listener's round limit and the discovery table.
// A record reaches the table only with an address, the table holds one row
// per key and never more than the round's limit of devices.
#include <QHostAddress>
#include <cstring>

#include "KYBDiscoveryModel.h"
#include "common/kyb_announcement.h"
#include "fuzz_target.h"
#include "multicast_message_controller.h"
#include "qt_harness.h"
#include "still_timers.h"

namespace {

struct Discovery {
    const emu::Board& board = qtfuzz::harnessBoard();
    bool timers = (wizardfuzz::useStillTimers(), true);
    // No sockets: the harness hands the datagrams to its own receiver.
    multicast::MulticastMessageController controller{multicast::ReceiverOptions{false, 0, true}};
    multicast::MulticastReceiver receiver{multicast::ReceiverOptions{false, 0, true}, [] { return qint64(0); }};
    KYBDiscoveryModel table{0, 2};
    int reports = 0;

    Discovery() {
        QObject::connect(&receiver, &multicast::MulticastReceiver::notifyKYBInfoRecived, &controller,
                         &multicast::MulticastMessageController::onKYBInfoRecived, Qt::DirectConnection);
        QObject::connect(&receiver, &multicast::MulticastReceiver::signalSendHBDataReceived, &controller,
                         &multicast::MulticastMessageController::signalToSendHBData, Qt::DirectConnection);
        QObject::connect(&controller, &multicast::MulticastMessageController::notifyKYBInfoChanged, &table,
                         [this](const KYBData& kyb) {
                             if (kyb.ip == 0) __builtin_trap();
                             table.updateKybInfo(kyb);
                         });
        QObject::connect(&controller, &multicast::MulticastMessageController::signalToSendHBData,
                         [this](const PairedInfoStruct& status) {
                             ++reports;
                             if (status.SelfKybKey[kKybKeyLength] != '\0' || status.PairedKYBKey[kKybKeyLength] != '\0')
                                 __builtin_trap();
                         });
    }
    static Discovery& instance() {
        static Discovery* d = new Discovery;  // kept to the end of the process
        return *d;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Discovery& d = Discovery::instance();
    d.reports = 0;
    const QByteArray datagram = qtfuzz::datagramOf(data, size);
    d.receiver.parseMulticastMessage(datagram);
    // A status report is passed on once, whole, and only as one.
    if (d.reports != (multicast::parseHeartbeatAnnouncement(datagram) ? 1 : 0)) __builtin_trap();
    const QList<KYBData>& rows = d.table.rows();
    if (rows.size() > multicast::MulticastMessageController::kMaxKeysPerRound) __builtin_trap();
    if (d.table.rowCount() != rows.size()) __builtin_trap();
    for (qsizetype i = 0; i < rows.size(); ++i)
        for (qsizetype j = i + 1; j < rows.size(); ++j)
            if (rows[i].key == rows[j].key) __builtin_trap();
    return 0;
}
