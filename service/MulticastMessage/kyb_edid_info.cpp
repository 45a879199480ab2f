/*
 * Builds the own device's record from replaceable sources and derives its key from the machine id.
 * The constructor completes the sources and reads a first record; getKyb reads everything again
 * before it returns a copy. The process-wide defaults sit behind a lock and are copied into each
 * builder made without sources, so changing them reaches only builders made later.
 */
#include "kyb_edid_info.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <memory>

#include "common/kyb_announcement.h"
#include "common/kyb_ip_address.h"
#include "platform/files.h"
#include "wmi/wmi_controller.h"

namespace playerfailover {
namespace {

// A local static is built at first use, so the lock exists however early a caller comes.
QMutex& defaultsLock() {
    static QMutex lock;
    return lock;
}
OwnRecordSources& defaultsSlot() {
    static OwnRecordSources sources;
    return sources;
}

// Fills what the caller left empty with the service's own.
OwnRecordSources complete(OwnRecordSources s) {
    if (!s.currentKyb) {
        // Held for the builder's life, as the WMI controller must outlive it.
        std::shared_ptr<WmiC::WmiController> wmi = WmiC::WmiController::getInst();
        s.currentKyb = [wmi] { return wmi->getCurrentKyb(); };
    }
    if (!s.hostName) s.hostName = [] { return QSysInfo::machineHostName(); };
    if (!s.machineId) s.machineId = &platformMachineId;
    return s;
}

OwnRecordSources defaults() {
    QMutexLocker lock(&defaultsLock());
    return defaultsSlot();
}

}  // namespace

QByteArray platformMachineId() {
    const auto text = platform::readFile("/etc/machine-id", 4096);
    if (!text) return {};
    // The key is a hash of these bytes, so a line end left on would give a different key.
    return QByteArray::fromStdString(*text).trimmed();
}

void KYBEDIDInfo::setDefaultSources(OwnRecordSources sources) {
    QMutexLocker lock(&defaultsLock());
    defaultsSlot() = std::move(sources);
}

KYBEDIDInfo::KYBEDIDInfo(QObject* parent) : KYBEDIDInfo(defaults(), parent) {}

KYBEDIDInfo::KYBEDIDInfo(OwnRecordSources sources, QObject* parent)
    : QObject(parent), sources_(complete(std::move(sources))) {
    kyb_.displayMode = getDisplayMode();
    kyb_.currentState = getKybCurrentConfigurationState();
    kyb_.ip = getIP();
    kyb_.edidList = getEDIDList();
    kyb_.ports = getPortsConnected();
    fillKey();
}

ConfigKYBDetail KYBEDIDInfo::getKyb() {
    kyb_.ip = getIP();
    kyb_.ports = getPortsConnected();
    kyb_.displayMode = getDisplayMode();
    kyb_.currentState = getKybCurrentConfigurationState();
    kyb_.edidList = getEDIDList();
    // The host name is set only here; the constructor leaves it out.
    multicast::setHostNameField(kyb_, sources_.hostName());
    fillKey();
    return kyb_;
}

uint32_t KYBEDIDInfo::getIP() const { return KYBIPAddress(sources_.interfaces).getIP(); }
// This and the three getters below each ask currentKyb for themselves, so one getKyb calls that
// source four times.
int KYBEDIDInfo::getPortsConnected() const { return sources_.currentKyb().ports; }
int KYBEDIDInfo::getDisplayMode() const { return sources_.currentKyb().displayMode; }
int KYBEDIDInfo::getKybCurrentConfigurationState() const { return sources_.currentKyb().currentState; }
QList<QString> KYBEDIDInfo::getEDIDList() const { return sources_.currentKyb().edidList; }

// The 16 bytes of the MD5 hash become 32 hex characters, which is exactly the 32 bytes a
// heartbeat's reader takes. The same machine id gives the same key after every restart.
QByteArray KYBEDIDInfo::deviceKey(const QByteArray& machineId) {
    return QCryptographicHash::hash(machineId, QCryptographicHash::Md5).toHex();
}

void KYBEDIDInfo::fillKey() { multicast::setTextField(kyb_.key, sizeof kyb_.key, deviceKey(sources_.machineId())); }

}  // namespace playerfailover
