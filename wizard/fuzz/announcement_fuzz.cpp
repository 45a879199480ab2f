// pairingtool's discovery under arbitrary announcements: the datagram goes
// through the receiver's decoder as the wizard sets it up (type 3 status
// reports included), the listener's round limit and the discovery table.
// A record reaches the table only with an address, the table holds one row
// per key and never more than the round's limit of devices.
// The same records reach a wizard engine walking the primary checks over two
// devices (keys "c" x 32 and "d" x 32, as the seeds announce them), which
// then takes one tick: no announcement keeps it from returning.
#include <QAbstractState>
#include <QHostAddress>
#include <cstring>

#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "WizardEngine.h"
#include "common/kyb_announcement.h"
#include "fuzz_target.h"
#include "multicast_message_controller.h"
#include "qt_harness.h"
#include "still_timers.h"

namespace {

// The engine's window, doing nothing.
class NoView final : public wizardengine::WizardView {
public:
    void showPage(wizardengine::Page) override {}
    void setStepper(wizardengine::Stepper) override {}
    void showNotice(const QString&) override {}
    void hideNotice() override {}
    void setWaitNotice(const QString&) override {}
    void setConfirmRowVisible(bool) override {}
    void setConfirmChecked(bool) override {}
    void setDiscoveryNextEnabled(bool) override {}
    void setPrimaryNextEnabled(bool) override {}
    void setResetEnabled(bool) override {}
    void setNoKybLabelVisible(bool) override {}
    void setVersionText(const QString&) override {}
    void initDiscoveryPage() override {}
    void setAnimation(wizardengine::Animation) override {}
    void animateSec() override {}
    void clearAnimatedDevices() override {}
    void drawSummary(const QList<KYBData>&) override {}
    void showTopologyData() override {}
    void saveTopologyImage() override {}
    void showMessageBox(const QString&, const QString&) override {}
};

// States entered within one tick: three per device and walk, three walks
// at most. Past that the checks are going round in circles.
constexpr int kMostEntriesPerTick = 3 * 2 * 3 + 3;

struct Discovery {
    const emu::Board& board = qtfuzz::harnessBoard();
    bool timers = (wizardfuzz::useStillTimers(), true);
    // No sockets: the harness hands the datagrams to its own receiver.
    multicast::MulticastMessageController controller{multicast::ReceiverOptions{false, 0, true}};
    multicast::MulticastReceiver receiver{multicast::ReceiverOptions{false, 0, true}, [] { return qint64(0); }};
    KYBDiscoveryModel table{0, 2};
    int reports = 0;
    NoView view;
    wizardengine::WizardEngine* engine = nullptr;
    int entries = 0;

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
        startWalk();
    }
    // Two ready devices ticked and Next pressed: the walk ends with the
    // confirmation box, and every tick from here verifies them again.
    void startWalk() {
        engine = new wizardengine::WizardEngine(&view, {}, &controller, WizardController::getInst());
        engine->start();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        if (engine->machineStateName() != QLatin1String("Discovery")) qtfuzz::unusable("wizard engine did not start");
        for (QAbstractState* s : engine->machine().findChildren<QAbstractState*>())
            QObject::connect(s, &QAbstractState::entered, [this] {
                if (++entries > kMostEntriesPerTick) __builtin_trap();
            });
        KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
        for (const auto& [ip, key] : {std::pair{0x0AC80005u, "cccccccccccccccccccccccccccccccc"},
                                     std::pair{0x0AC80006u, "dddddddddddddddddddddddddddddddd"}}) {
            ConfigKYBDetail d;
            d.ip = ip;
            d.ports = 1;
            d.displayMode = 1;
            multicast::setTextField(d.key, sizeof d.key, key);
            multicast::setTextField(d.systemName, sizeof d.systemName, "walked");
            controller.onKYBInfoRecived(d);
        }
        for (int row = 0; row < model->rowCount(); ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
        engine->selectDevices(model->getKYBList());
        entries = 0;
        engine->clickDiscoveryNext();
        if (engine->configList().size() != 2) qtfuzz::unusable("walk not started");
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
    // The walk's tick with what the input announced; its commands are dropped.
    d.entries = 0;
    d.engine->timeout();
    WizardController::getInst()->getHandler()->pubClearP2POnStartover();
    for (const KYBData& k : d.engine->configList())
        if (k.ports & ~KYBData::kKnownPorts) __builtin_trap();
    return 0;
}
