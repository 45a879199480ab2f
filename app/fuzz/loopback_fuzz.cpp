// panelapp's loopback link under arbitrary reply and notice datagrams: the
// datagram goes over loopback to the desktop program's socket on its port
// and through the reply receiver (with its device-list decoder) and the
// service manager, as panelapp wires them. A device list handed on must
// hold only records that lay wholly inside the datagram; pair tables and
// sender lists must not hold more entries than the payload has room for.
#include <QList>
#include <cstring>

#include "NetworkMonitor.h"
#include "fuzz_target.h"
#include "qt_harness.h"
#include "servicemanager.h"

namespace {

constexpr qsizetype kKybRecordHead = 41;
constexpr qsizetype kKybTextSize = 256;

struct Desktop {
    const emu::Board& board = qtfuzz::harnessBoard();
    qtfuzz::LoopbackSocket service{loopback::kServicePort};
    networkmonitor::NetworkMonitor monitor;
    servicemanager manager{loopback::kDesktopPort, loopback::kServicePort, [] { return qint64(1000); }, &monitor};
    qsizetype payloadSize = 0;

    Desktop() {
        if (!manager.getSocket()->isListening())
            qtfuzz::unusable("desktop port taken: run the harness under boardemu-nsrun");
        service.drain();  // the version request sent at construction
        QObject::connect(&manager, &servicemanager::notifyKybListChanged, [this](const QList<KYBDetail>& list) {
            qsizetype bytes = 4;
            for (const KYBDetail& d : list) {
                if (d.key[sizeof d.key - 1] != '\0') __builtin_trap();
                for (const QString& t : d.texts)
                    if (t.size() != kKybTextSize) __builtin_trap();
                bytes += kKybRecordHead + kKybTextSize * d.texts.size();
            }
            if (bytes > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::signalSetPairedInfo, [this](const QList<PairedInfoStruct>& l) {
            if (l.size() * qsizetype(sizeof(PairedInfoStruct)) > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::notifyHeartBeatMonitorList,
                         [this](const QList<PairedInfoStruct>& l) {
                             if (l.size() * qsizetype(sizeof(PairedInfoStruct)) > payloadSize) __builtin_trap();
                         });
        QObject::connect(&manager, &servicemanager::notifyHeartBeatSenderList, [this](const QList<int>& l) {
            if (l.size() * 4 > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::notifyGetServiceVersionInfo, [this](const QString& v) {
            if (v.size() > payloadSize) __builtin_trap();
        });
    }
    static Desktop& instance() {
        static Desktop* d = new Desktop;  // kept to the end of the process
        return *d;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Desktop& d = Desktop::instance();
    const QByteArray datagram = qtfuzz::datagramOf(data, size);
    SocketMessageFormatResponse reply;
    d.payloadSize =
        loopback::parseReplyDatagram(datagram.constData(), datagram.size(), reply) == loopback::DatagramFault::None
            ? reply.size
            : 0;
    d.service.sendTo(loopback::kDesktopPort, datagram);
    d.manager.getSocket()->receiveDataFromSocket();
    d.service.drain();  // commands the manager sent in answer, if any
    return 0;
}
