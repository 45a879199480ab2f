/*
 * Stands in for the service and the page frame in the failover page tests. Commands leave the
 * manager as UDP datagrams on loopback and wait at the Link's own socket, where reading them also
 * removes them, so each read covers only the time since the last. The wiring turns switch changes
 * and dialog answers into one commit that goes to the store and then to the link. Pair-table
 * entries and the machine id supply the keys by which the page finds its own device, so the id has
 * to be written before a page is built.
 */
#include "failover_test_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSignalBlocker>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FailoverCustomWidget.h"
#include "FailoverTopRightWidget.h"
#include "emu/board.h"
#include "emu/profiles.h"

namespace failovertest {

namespace {
// Binds inside the initialiser list, because the manager needs the port number when it is
// constructed. Port 0 lets the system choose a free one.
QUdpSocket& bound(QUdpSocket& socket) {
    socket.bind(QHostAddress::LocalHost, 0);
    return socket;
}
}  // namespace

Link::Link() : manager(0, bound(service).localPort(), {}, &monitor) {
    // With its timers stopped the monitor reports nothing by itself, and network notices come only
    // from the tests.
    for (auto* timer : monitor.findChildren<QTimer*>()) timer->stop();
    (void)sent();  // the version request every link starts with
}

QList<QByteArray> Link::sent() {
    // A datagram on loopback is queued when its send returns.
    QCoreApplication::processEvents();
    QList<QByteArray> all;
    while (service.hasPendingDatagrams()) {
        // Sized from the waiting datagram, so none is cut short.
        QByteArray datagram(int(service.pendingDatagramSize()), 0);
        service.readDatagram(datagram.data(), datagram.size());
        all.append(datagram);
    }
    return all;
}

QList<int> Link::failoverValuesSent() {
    QList<int> values;
    for (const auto& d : sent()) {
        // The code is in bytes 0 to 3 and the value in bytes 8 to 11, so anything shorter than 12
        // cannot hold both.
        if (d.size() < 12) continue;
        int32_t code = 0, value = 0;
        std::memcpy(&code, d.constData(), 4);
        std::memcpy(&value, d.constData() + 8, 4);
        // Other commands are dropped here and cannot be read afterwards.
        if (code == 0x30000005) values.append(value);
    }
    return values;
}

void wireLikeFrame(FailoverCustomWidget* page, FailoverTopRightWidget* head, playerfailover::FailoverSettings* store,
                   servicemanager* link) {
    // As the frame: the value held and sent (the service writes it), and
    // the service's answer shown without being sent again.
    auto commit = [store, link](int value) {
        store->setPlayerFailOverValue(value);
        link->setPlayerFailoverSetting(value != 0);
    };
    QObject::connect(link, &servicemanager::notifyPlayerFailoverSettingSaved, head, [store, head](int value, bool) {
        store->setPlayerFailOverValue(value);
        // Without the blocker, showing the service's answer would emit notifySwitchChanged and
        // send the value straight back.
        const QSignalBlocker quiet(head);
        head->setSwitchChecked(value == 1);
    });
    // Done before the head's signals are connected, so showing the stored value is not committed
    // as a new change.
    if (page->getPlayerFailOverValue() == 1) head->setSwitchChecked(true);
    if (page->getConfigToolState() == 1) head->setSwitchDisabled(true);
    QObject::connect(page, &FailoverCustomWidget::notifyBtnSwitchSetChecked, head,
                     &FailoverTopRightWidget::setSwitchChecked);
    QObject::connect(head, &FailoverTopRightWidget::notifySwitchChanged, page,
                     [commit](int state) { commit(state != 0 ? 1 : 0); });
    // Presses come on their own signal: off only opens the question and commits nothing yet, while
    // on changes the view and commits 1 at once.
    QObject::connect(head, &FailoverTopRightWidget::notifySwitchChangedFromBtn, page, [page, commit](int state) {
        if (state == 0) {
            page->showPFODialog();
            return;
        }
        page->showSelfKYB(0);
        page->onSwitchPage(1);
        commit(1);
    });
    QObject::connect(page, &FailoverCustomWidget::notifyPFODisableRejected, head, [page, head] {
        head->setSwitchChecked(true);
        page->SetToFailOverPageIfNeed();
    });
    QObject::connect(page, &FailoverCustomWidget::notifyPFODisableAccepted, head, [head, commit] {
        head->setSwitchChecked(false);
        commit(0);
    });
    QObject::connect(page, &FailoverCustomWidget::notifybtnSwitchDisable, head,
                     &FailoverTopRightWidget::setSwitchDisabled);
}

PairedInfoStruct entry(const QByteArray& ownKey, const QByteArray& pairedKey, uint32_t address, int status) {
    PairedInfoStruct e;
    // No terminator is added: a key of full length fills the field and a longer one is cut.
    std::memcpy(e.SelfKybKey, ownKey.constData(), std::min<size_t>(size_t(ownKey.size()), sizeof e.SelfKybKey));
    std::memcpy(e.PairedKYBKey, pairedKey.constData(),
                std::min<size_t>(size_t(pairedKey.size()), sizeof e.PairedKYBKey));
    e.ipAddress = address;
    e.heartbeatStatus = status;
    return e;
}

QByteArray key(char c) { return QByteArray(32, c); }

QString setMachineId(const QByteArray& id) {
    // The variable must be set before the call, since the path is built directly from it.
    const char* tree = std::getenv(emu::kTreeEnv);
    std::filesystem::create_directories(std::string(tree) + "/etc");
    // The newline belongs to the file only; the hash is taken over the bare id. Its hex form has
    // 32 characters, the length of a full key.
    std::ofstream(std::string(tree) + "/etc/machine-id") << id.toStdString() << "\n";
    return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Md5).toHex());
}

}  // namespace failovertest
