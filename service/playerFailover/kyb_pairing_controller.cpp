/*
 * Joins the configured pair table with discovery's device list and gives the heartbeat controller
 * two lists: the addresses to send to and the peers to monitor. A new table goes through
 * setConfiguredKYBPairingist(), which only replaces the maps; a new device list goes through
 * setKybInfoList(), which ends in CreatePairedInfo(), where the lists, the LED colour and the down
 * notices are worked out. The own record must be loaded by init() or kybIpRefresh() before that,
 * since its key tells this device from its peers. lock_ guards the own record, the table, the map
 * and the device list.
 */
#include "kyb_pairing_controller.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/record_metatypes.h"
#include "heartbeat_controller.h"
#include "multicast_message_controller.h"
#include "send_hb_down_notification.h"

namespace playerfailover {

namespace {

// strnlen() stops at the field's end, so a field filled to its last byte without a terminator is
// not read past.
QString keyText(const char* field, size_t size) {
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}
QString keyOf(const ConfigKYBDetail& d) { return keyText(d.key, sizeof d.key); }

// Trimmed, at most the key's length in bytes, the rest of the field zero.
void copyKey(char (&field)[kKybKeyLength + 1], const QString& key) {
    const QByteArray bytes = key.trimmed().toUtf8();
    // Zeroed first and then filled with at most kKybKeyLength bytes, so the extra last byte stays
    // the terminator.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), std::min<qsizetype>(bytes.size(), kKybKeyLength));
}

// Compares with blanks trimmed on both sides. An empty wanted key, as from a device without a
// pair, matches only a device whose own key is blank.
bool listHasKey(const QList<ConfigKYBDetail>& list, const QString& key) {
    const QString wanted = key.trimmed();
    return std::any_of(list.begin(), list.end(),
                       [&](const ConfigKYBDetail& d) { return keyOf(d).trimmed() == wanted; });
}

}  // namespace

KYBPairingController::KYBPairingController(PairingDeps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {
    registerRecordMetaTypes();
    fillServiceDefaults(deps_);
    deps_.settings->readXML(XMLFileType::PAIRED_INFO);
    setConfiguredKYBPairingist(deps_.settings->getConfiguredPairedInfoSaved());
}

bool KYBPairingController::hardwareLed() const { return deps_.settings->getHardwareLEDSupportSetting() != 0; }

void KYBPairingController::loadOwnRecord() {
    // Fetched into a local before lock_ is taken, which keeps discovery's lock ahead of lock_ in
    // the order.
    const ConfigKYBDetail own = deps_.ownRecord();
    QMutexLocker lock(&lock_);
    own_ = own;
}

void KYBPairingController::init() {
    loadOwnRecord();
    CreatePairedInfo();
}

void KYBPairingController::kybIpRefresh() {
    loadOwnRecord();
    emit notifyKybListChanged();
    char key[kKybKeyLength + 1];
    {
        QMutexLocker lock(&lock_);
        // Copied out under the lock, so that the heartbeat controller is called without it.
        std::memcpy(key, own_.key, sizeof key);
    }
    deps_.heartbeat->StartHeartBeatSender(key);
}

void KYBPairingController::setConfiguredKYBPairingist(QList<PairedInfoStruct> table) {
    QMap<QString, QString> map;
    // insert() overwrites, so of two entries with the same SelfKybKey the later one wins.
    for (const PairedInfoStruct& entry : std::as_const(table))
        map.insert(keyText(entry.SelfKybKey, sizeof entry.SelfKybKey),
                   keyText(entry.PairedKYBKey, sizeof entry.PairedKYBKey));
    QMutexLocker lock(&lock_);
    pairTable_ = std::move(table);
    pairMap_ = map;
    // Both receivers get the map while lock_ is held, so two concurrent calls cannot leave them
    // with different tables. Neither may call back into this controller from here, as lock_ is not
    // recursive.
    deps_.heartbeat->setPairedInfoMap(map);
    deps_.notices->pubSetPairedInfoMap(map);
}

// Empties the table in memory only; the settings keep theirs, and setConfiguredKYBPairingist() can
// apply it again.
void KYBPairingController::DeletePairedInfo() {
    deps_.notices->sendHBStatus(1, false);
    {
        QMutexLocker lock(&lock_);
        pairTable_.clear();
        pairMap_.clear();
    }
    // No partner listed: no heartbeat goes anywhere.
    deps_.heartbeat->setHeartBeatSenderList({});
    deps_.heartbeat->setHeartBeatMonitoringIPlist({});
}

// Collects under lock_, then decides on LED and notices and hands the lists over without it.
// Example: own key A, map A to B and B to A, devices A and B. A is skipped as the own device; B's
// address joins the senders, and if B is in mode 3, an entry with SelfKybKey B and PairedKYBKey A
// joins the monitors.
void KYBPairingController::CreatePairedInfo() {
    const QList<ConfigKYBDetail> devices = deps_.discovery->getKybList();
    QList<int> senders;
    QList<PairedInfoStruct> monitors;
    bool pairsConfigured = false;
    bool partnerFound = false;
    QString ownKey;
    {
        QMutexLocker lock(&lock_);
        kybList_ = devices;
        ownKey = keyOf(own_);
        for (const ConfigKYBDetail& device : devices) {
            const QString key = keyOf(device);
            // A device counts as a peer when it has its own entry in the map; the own device is
            // left out, so it never sends to or watches itself.
            if (!pairMap_.contains(key) || key == ownKey) continue;
            senders.append(int(device.ip));
            PairedInfoStruct entry;
            entry.ipAddress = device.ip;
            entry.heartbeatStatus = 1;
            copyKey(entry.PairedKYBKey, pairMap_.value(key));
            // The entry is written from the peer's side: Self is the peer, Paired is the peer's
            // partner.
            copyKey(entry.SelfKybKey, key);
            // Heartbeats go to each paired peer, but only one in display mode 3 is watched.
            if (device.displayMode == 3) monitors.append(entry);
        }
        pairsConfigured = !pairMap_.isEmpty();
        // value() never adds a key to the map.
        partnerFound = listHasKey(devices, pairMap_.value(ownKey));
    }

    bool netAndSending = false;
    if (pairsConfigured) {
        netAndSending = deps_.heartbeat->IsNetPresent() && deps_.heartbeat->getHeartBeatSendStatus();
        if (netAndSending) {
            // The down notice for an empty monitor list is not sent here but at the end, after the
            // lists are handed over. The three numbered notices exclude each other, so one call
            // sends at most one.
            if (monitors.isEmpty()) {
                qInfo("LED C:: sending AMBER CreatePairedInfo HeartBeat Monitoring List Is empty");
                invokeLedColorLEDC(LED_AMBER);
            } else if (!partnerFound) {
                if (hardwareLed()) {
                    qInfo("LED C:: sending AMBER Paired Info Not found");
                    invokeLedColorLEDC(LED_AMBER);
                }
                qInfo("Send HB state 1:: Down");
                deps_.notices->sendHBStatus(0, false);
            }
        } else {
            if (!partnerFound) {
                qInfo("Send HB state 2:: Down");
                deps_.notices->sendHBStatus(0, false);
            }
            if (hardwareLed()) {
                qInfo("LED C:: emitting RED from kybpairingcontroller ");
                invokeLedColorLEDC(LED_RED);
            }
        }
    }
    // The sender's list is handed over when it empties too: heartbeats stop
    // once no paired device is listed (an empty one after an empty one
    // tells nobody anything; a paired device whose heartbeats count stays
    // listed whatever its announcements do). An empty monitor list is not: the heartbeat
    // controller keeps watching the peers it has.
    if (!senders.isEmpty() || !deps_.heartbeat->senderList().isEmpty())
        deps_.heartbeat->setHeartBeatSenderList(senders);
    if (!monitors.isEmpty()) deps_.heartbeat->setHeartBeatMonitoringIPlist(monitors);
    if (pairsConfigured && netAndSending && monitors.isEmpty()) {
        qInfo("Send HB state 3:: Down");
        deps_.notices->sendHBStatus(0, false);
    }
}

void KYBPairingController::setKybInfoList(const QList<ConfigKYBDetail>& list) {
    {
        QMutexLocker lock(&lock_);
        kybList_ = list;
    }
    // Emitted after the lock is released, because a direct receiver reads getKybInfoList(), which
    // takes it again.
    emit notifyKybListChanged();
    // Fetches discovery's list anew and stores it over the one just set.
    CreatePairedInfo();
}

void KYBPairingController::onKYBListChanged() { setKybInfoList(deps_.discovery->getKybList()); }

QList<ConfigKYBDetail> KYBPairingController::getKybInfoList() const {
    QMutexLocker lock(&lock_);
    return kybList_;
}

ConfigKYBDetail KYBPairingController::getCurrentKyb() const {
    QMutexLocker lock(&lock_);
    return own_;
}

QMap<QString, QString> KYBPairingController::pairMap() const {
    QMutexLocker lock(&lock_);
    return pairMap_;
}

void KYBPairingController::invokeLedColorLEDC(LED_COLOR color) {
    // Without hardware LED support the call does nothing, so callers need not check first.
    if (hardwareLed()) deps_.heartbeat->invokeHeartBeatAmberColor(color);
}

}  // namespace playerfailover
