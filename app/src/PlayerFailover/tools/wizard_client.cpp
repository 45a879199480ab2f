// panelapp-wizard-client: a small wizard-link client for the run's
// screenshot walk on an emulated board. It speaks to this device's service
// on 127.0.0.1:9088 as the pairing wizard does, one step each time the walk
// has saved the picture before it:
//   failover.png               state 8 (wizard started), then port
//                              operation 1 (a cabling instruction)
//   failover-configuration.png the pair table (this device and a partner
//                              that is not there), state 9, state 6
//   failover-display.png       state 10 (the device back to unconfigured)
// Every command is repeated until the service answers it. Gives up after
// two minutes.
//   panelapp-wizard-client SHOTS_DIR
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QUdpSocket>
#include <cstdio>
#include <cstring>

#include "DeviceKey.h"
#include "common/command_line.h"
#include "common/paired_info.h"
#include "common/wizard_link_header.h"

namespace {

QByteArray intPayload(int32_t value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); }

PairedInfoStruct entry(const QByteArray& own, const QByteArray& partner) {
    PairedInfoStruct e;
    std::memcpy(e.SelfKybKey, own.constData(), size_t(std::min<qsizetype>(own.size(), kKybKeyLength)));
    std::memcpy(e.PairedKYBKey, partner.constData(), size_t(std::min<qsizetype>(partner.size(), kKybKeyLength)));
    return e;
}

class Client {
public:
    explicit Client(QDeadlineTimer until) : until_(until) {
        socket_.bind(QHostAddress::LocalHost, wizard::kWizardPort);
    }

    bool bound() const { return socket_.state() == QAbstractSocket::BoundState; }

    // Sends until the service answers with the same function and sequence.
    bool command(int32_t function, const QByteArray& payload, const char* what) {
        const int32_t sequence = ++sequence_;
        const QByteArray datagram =
            wizard::packCommand({function, sequence, int32_t(payload.size())}, payload.constData());
        while (!until_.hasExpired()) {
            socket_.writeDatagram(datagram, QHostAddress::LocalHost, wizard::kServicePort);
            QDeadlineTimer answer(500);
            while (!answer.hasExpired()) {
                if (!socket_.waitForReadyRead(int(answer.remainingTime()))) break;
                while (socket_.hasPendingDatagrams()) {
                    QByteArray reply(int(socket_.pendingDatagramSize()), 0);
                    socket_.readDatagram(reply.data(), reply.size());
                    const auto header = wizard::readAnswerHeader(reply.constData(), reply.size());
                    if (header && header->functionId == function && header->seqId == sequence) {
                        std::printf("sent %s\n", what);
                        std::fflush(stdout);
                        return true;
                    }
                }
            }
        }
        std::printf("no answer to %s\n", what);
        return false;
    }

    bool waitForFile(const QString& path) {
        while (!until_.hasExpired()) {
            if (QFileInfo::exists(path)) return true;
            QThread::msleep(100);
        }
        std::printf("never saw %s\n", qPrintable(QFileInfo(path).fileName()));
        return false;
    }

private:
    QUdpSocket socket_;
    QDeadlineTimer until_;
    int32_t sequence_ = 0;
};

}  // namespace

constexpr const char* kUsage =
    "usage: panelapp-wizard-client SHOTS_DIR\n"
    "Plays the wizard's end of the wizard link for panelapp's screenshot walk: one step after\n"
    "each failover picture panelapp saves in SHOTS_DIR. Inside boardemu-nsrun only.\n";

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString shots = QString::fromLocal8Bit(argv[1]);
    Client client(QDeadlineTimer(120000));
    if (!client.bound()) {
        std::fprintf(stderr, "panelapp-wizard-client: port %d is taken\n", wizard::kWizardPort);
        return 1;
    }
    const QByteArray own = playerfailover::GenCurrentKybKey().toLatin1();
    const QByteArray partner(kKybKeyLength, 'f');
    QList<PairedInfoStruct> table{entry(own, partner), entry(partner, own)};
    const QByteArray pairs(reinterpret_cast<const char*>(table.constData()),
                           table.size() * qsizetype(sizeof(PairedInfoStruct)));

    using namespace wizard;
    const bool done = client.waitForFile(shots + "/failover.png") &&
                      client.command(UpdateConfigToolState, intPayload(8), "state 8") &&
                      client.command(ManageHDMIPort, intPayload(1), "port operation 1") &&
                      client.waitForFile(shots + "/failover-configuration.png") &&
                      client.command(ManagePairedInfo, pairs, "pair table") &&
                      client.command(UpdateConfigToolState, intPayload(9), "state 9") &&
                      client.command(UpdateConfigToolState, intPayload(6), "state 6") &&
                      client.waitForFile(shots + "/failover-display.png") &&
                      client.command(UpdateConfigToolState, intPayload(10), "state 10");
    return done ? 0 : 1;
}
