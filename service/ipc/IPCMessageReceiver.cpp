/*
 * Turns the desktop's command records into signals for the parts that act on them, and their
 * results and events into records with a reply status. A command enters at onMessageReceived and
 * is switched on its code; its handler checks or bounds the payload, copies it into typed locals
 * and emits. Results come back through the other slots, or through a whenWritten callback for the
 * two settings commands. Outgoing records only point at their payload, often a local of the
 * emitting function, so whatever is connected must read or pack them before the emit returns.
 */
#include "IPCMessageReceiver.h"

#include <QtGlobal>
#include <cstring>
#include <memory>

#include "XMLReadWriteControllerbase.h"

namespace ipc {

namespace {

// The version text in its zero-padded field.
constexpr char kVersionField[23] = "5.0.0.4";

// The address is at 0, the id count at 4 and the key field at 8: 4 + 4 + 33 = 41, where the first
// id slot starts.
constexpr int kKybEntryHeader = 41;  // address, n, 33-byte key
constexpr int kDisplayIdSlot = 256;
// 65535 less a 20-byte IP header and the 8-byte UDP header.
constexpr qint64 kMaxDatagramPayload = 65507;  // UDP over IPv4

// Borrows the bytes, so payload must outlive the record. An empty one becomes a null pointer with
// size 0.
SocketMessageFormatCommand record(int32_t code, const QByteArray& payload) {
    return {code, int32_t(payload.size()), payload.isEmpty() ? nullptr : payload.constData()};
}

// The record keeps the address of value, which must therefore stay alive until the emit has
// returned.
SocketMessageFormatCommand intRecord(int32_t code, const int32_t& value) {
    return {code, 4, reinterpret_cast<const char*>(&value)};
}

}  // namespace

IPCMessageReceiver::IPCMessageReceiver(KybListSource* kybList, QObject* parent)
    : QObject(parent), kybList_(kybList) {
    // Qt needs the type registered before a queued connection can carry it as an argument.
    qRegisterMetaType<SocketMessageFormatCommand>("SocketMessageFormatCommand");
}

const char* IPCMessageReceiver::serviceVersion() { return kVersionField; }

void IPCMessageReceiver::onMessageReceived(SocketMessageFormatCommand message) { parseIPCMessage(message); }

// A code without a case is dropped with no answer.
void IPCMessageReceiver::parseIPCMessage(SocketMessageFormatCommand message) {
    switch (message.command) {
    case loopback::GetServiceVersion: GetServiceVersion(message); break;
    case loopback::AdvancedSettingChange: AdvancedSettingChange(message); break;
    case loopback::PlayerFailoverSettingChange: PlayerFailoverSettingChange(message); break;
    case loopback::DisableWatchDogTimer: DisableWatchDogTimer(message); break;
    case loopback::GetKybList: setKYBListChanged(); break;
    case loopback::GetHeartBeatSenderIpList: GetheartBeatSenderIpList(); break;
    case loopback::GetHeartBeatMonitorIpList: GetheartBeatMonitorList(); break;
    case loopback::InvokeWmiCall: invokeWMICall(message); break;
    case loopback::InvokeLedWmiCall: invokeLedWMICall(message); break;
    default: break;
    }
}

void IPCMessageReceiver::GetServiceVersion(SocketMessageFormatCommand) {
    // 7 for the text above: the zero padding is not sent, so the reader has to go by the size and
    // not look for a terminator.
    const int32_t length = int32_t(::strnlen(kVersionField, sizeof kVersionField));
    emit notifyGetServiceVersionResponse({loopback::GetServiceVersion, length, kVersionField}, 1);
}

// Shared by the two commands that carry this block. The size must match exactly, which keeps the
// reads below inside the payload. On false, fields and directory are left unset and the caller
// must not use them.
bool IPCMessageReceiver::decodeAdvancedSettings(const SocketMessageFormatCommand& message, int32_t (&fields)[3],
                                                QString& directory) {
    if (message.size != loopback::kAdvancedSettingsSize || !message.payload) {
        if (const int count = advancedSizeLines_.note())
            qWarning("Advanced settings command %#x dropped: %d bytes instead of %d (%d since the last such line)",
                     unsigned(message.command), int(message.size), loopback::kAdvancedSettingsSize, count);
        return false;
    }
    const char* dir = message.payload + loopback::kDirectoryOffset;
    // The search stops at the field's end, so text that fills the whole field is refused instead
    // of being read past it.
    const void* end = std::memchr(dir, 0, loopback::kDirectorySize);
    if (!end) {
        if (const int count = advancedDirectoryLines_.note())
            qWarning("Advanced settings command %#x dropped: directory not terminated (%d since the last such line)",
                     unsigned(message.command), count);
        return false;
    }
    // fields is a reference to the array, so sizeof gives the 12 bytes of three int32 and not a
    // pointer's size.
    std::memcpy(fields, message.payload, sizeof fields);
    directory = QString::fromUtf8(dir, static_cast<const char*>(end) - dir);
    return true;
}

void IPCMessageReceiver::AdvancedSettingChange(SocketMessageFormatCommand message) {
    int32_t fields[3];
    QString directory;
    if (!decodeAdvancedSettings(message, fields, directory)) return;
    // Without a keeper nothing fills it: all zero, status 0.
    auto status = std::make_shared<AdvancedStatus>();
    emit notifyAdvanceSettingChange(fields, directory, *status);
    // The keeper's write of the file may wait for the end of this pass, and
    // the keeper fills the answer only then (told before this): the answer
    // waits with it, kept alive here, and says "not taken" when that write
    // failed.
    (settings_ ? settings_ : dataB::XMLReadWriteControllerbase::Inst())->whenWritten(
        XMLFileType::WDT_ADVANCED_SETTING, [this, status](bool written) {
            // The status goes out twice, inside the block and as the reply's own status. Setting
            // it before the emit keeps the two equal.
            if (!written) status->status = 0;
            emit notifyAdvanceSettingChangeResponse(
                {loopback::AdvancedSettingChange, int32_t(sizeof *status), reinterpret_cast<const char*>(status.get())},
                status->status);
        });
}

void IPCMessageReceiver::PlayerFailoverSettingChange(SocketMessageFormatCommand message) {
    if (message.size != 4 || !message.payload) {
        if (const int count = failoverSizeLines_.note())
            qWarning("Player failover command dropped: %d bytes instead of 4 (%d since the last such line)",
                     int(message.size), count);
        return;
    }
    int32_t value = 0;
    std::memcpy(&value, message.payload, 4);
    emit notifyPlayerFailoverSettingChange(value);
    // The service is the settings file's one writer: the desktop is told
    // what the file holds once the write is done (at the end of this pass),
    // status 0 when it does not hold the value sent (not taken, or nothing
    // here stores it: a board without failover).
    auto* store = settings_ ? settings_ : dataB::XMLReadWriteControllerbase::Inst();
    // The held value is read inside the callback, after the write, and is sent even on failure. If
    // 1 was sent and the store still holds 0, the reply carries 0 with status 0, so the desktop
    // can show what is really set.
    store->whenWritten(XMLFileType::WDT_ADVANCED_SETTING, [this, store, value](bool written) {
        const int32_t held = store->getPlayerFailOverValue();
        emit notifyPlayerFailoverSettingResponse(intRecord(loopback::PlayerFailoverSettingChange, held),
                                                 written && held == value ? 1 : 0);
    });
}

void IPCMessageReceiver::DisableWatchDogTimer(SocketMessageFormatCommand message) {
    int32_t fields[3];
    QString directory;
    if (!decodeAdvancedSettings(message, fields, directory)) return;
    AdvancedStatus status{};  // nobody reads it
    emit notifyDisable_watchdog_timer(fields, directory, status);
}

// A desktop request and a change notice both come through here, so they give the same reply.
// Without a source it is a list with count 0.
void IPCMessageReceiver::setKYBListChanged() {
    GetKybList(kybList_ ? kybList_->getKybInfoList() : QList<ConfigKYBDetail>{});
}

void IPCMessageReceiver::GetKybList(QList<ConfigKYBDetail> list) {
    // The reply is one datagram: a peer may announce up to 255 display ids,
    // and a list larger than a datagram could never be sent at all. The
    // devices are taken in order (this device first) while they fit.
    qint64 total = 4;
    // Counts a leading run of devices, so the size computed here matches the list.first(fitting)
    // written below. A device with 255 ids takes 41 + 255 * 256 = 65321 bytes, making the total
    // 65325 of the 65495 left after the 12-byte header. One more device with a single id needs
    // 297, so the loop stops there, even if a later device would fit.
    qsizetype fitting = 0;
    for (const auto& device : list) {
        const qint64 entry = kKybEntryHeader + qint64(kDisplayIdSlot) * device.edidList.size();
        if (total + entry > kMaxDatagramPayload - loopback::kReplyHeaderSize) break;
        total += entry;
        ++fitting;
    }
    if (fitting < list.size())
        qWarning("Device list cut to %d of %d devices: the rest does not fit in one reply", int(fitting),
                 int(list.size()));
    // The zero fill pads short ids and ends the key, as the loop below writes only the bytes it
    // has.
    QByteArray block(qsizetype(total), '\0');
    char* p = block.data();
    const int32_t count = int32_t(fitting);
    std::memcpy(p, &count, 4);
    p += 4;
    for (const auto& device : list.first(fitting)) {
        const int32_t address = int32_t(device.ip);
        const int32_t n = int32_t(device.edidList.size());
        std::memcpy(p, &address, 4);
        std::memcpy(p + 4, &n, 4);
        std::memcpy(p + 8, device.key, kKybKeyLength);  // offset 40 stays 0
        char* slot = p + kKybEntryHeader;
        for (const auto& id : device.edidList) {
            const QByteArray bytes = id.toUtf8();
            // An id over 256 bytes leaves its slot all zero. The slot is still stepped over, so n
            // stays right and the next entry starts where the reader expects it.
            if (bytes.size() <= kDisplayIdSlot) std::memcpy(slot, bytes.constData(), size_t(bytes.size()));
            slot += kDisplayIdSlot;
        }
        p = slot;
    }
    emit notifyKYBListChanged(record(loopback::GetKybList, block), 1);
}

// Only asks for the list; the reply goes out when heartBeatSenderIpList is called with it.
void IPCMessageReceiver::GetheartBeatSenderIpList() { emit getHeartBeatSenderList(); }

// The monitor list is pushed by the heartbeat controller; a request gets
// no answer of its own.
void IPCMessageReceiver::GetheartBeatMonitorList() {}

// No count is sent: the reader divides the size by 4, so three addresses make 12 bytes and an
// empty list has size 0.
void IPCMessageReceiver::heartBeatSenderIpList(QList<int> ipList) {
    QByteArray payload(qsizetype(ipList.size()) * 4, '\0');
    for (qsizetype i = 0; i < ipList.size(); ++i) {
        const int32_t value = ipList[i];
        std::memcpy(payload.data() + i * 4, &value, 4);
    }
    emit notifyHeartBeatSenderListChanged(record(loopback::GetHeartBeatSenderIpList, payload), 1);
}

// The structs are sent as they lie in memory, so a change to PairedInfoStruct's layout changes
// this message too.
void IPCMessageReceiver::heartBeatMonitorList(QList<PairedInfoStruct> ipList) {
    QByteArray payload(qsizetype(ipList.size()) * qsizetype(sizeof(PairedInfoStruct)), '\0');
    for (qsizetype i = 0; i < ipList.size(); ++i)
        std::memcpy(payload.data() + i * qsizetype(sizeof(PairedInfoStruct)), &ipList[i], sizeof(PairedInfoStruct));
    emit notifyHeartBeatMonitorListChanged(record(loopback::GetHeartBeatMonitorIpList, payload), 1);
}

// The method number is at 0 and its arguments at 4. A short payload is filled up with zeros: 4
// bytes give the method with zero arguments.
void IPCMessageReceiver::invokeWMICall(SocketMessageFormatCommand message) {
    static_assert(sizeof(g_wmi_args_t) == 4);
    // Bounded: a longer payload is not copied at all.
    char block[8] = {};
    if (message.payload && message.size > 0 && message.size <= int32_t(sizeof block))
        std::memcpy(block, message.payload, size_t(message.size));
    int32_t method = 0;
    g_wmi_args_t arguments{};
    std::memcpy(&method, block, 4);
    std::memcpy(&arguments, block + 4, 4);
    emit notifyInvokeWMIcall(arguments, method);
}

// The block holds method, byte number and value in that order, while the signal takes them in
// reverse.
void IPCMessageReceiver::invokeLedWMICall(SocketMessageFormatCommand message) {
    char block[12] = {};
    if (message.payload && message.size > 0 && message.size <= int32_t(sizeof block))
        std::memcpy(block, message.payload, size_t(message.size));
    int32_t method = 0, byteNumber = 0, value = 0;
    std::memcpy(&method, block, 4);
    std::memcpy(&byteNumber, block + 4, 4);
    std::memcpy(&value, block + 8, 4);
    emit notifyInvokeLedWMIcall(value, byteNumber, method);
}

// The method number goes in front of the output, 4 + 256 = 260 bytes, so the desktop can tell
// which call it belongs to.
void IPCMessageReceiver::setWMICallOutput(wmi_output_t info, int function) {
    static_assert(sizeof(wmi_output_t) == 256);
    char block[4 + sizeof(wmi_output_t)];
    const int32_t method = function;
    std::memcpy(block, &method, 4);
    std::memcpy(block + 4, &info, sizeof info);
    emit notifyWMICallOutout({loopback::InvokeWmiCall, int32_t(sizeof block), block}, 1);
}

void IPCMessageReceiver::setServiceHeartBeat() {
    // The first notice carries 0 and later ones 1. The atomic exchange lets just one call see
    // true, even if two threads meet here.
    const int32_t value = firstNotice_.exchange(false) ? 0 : 1;
    emit notifyServiceHeartbeat(intRecord(loopback::SetServiceHeartBeat, value), 1);
}

// The notice's code is its whole message; the payload is a constant 1. The incorrect-connection
// and two primary-display notices below work the same way.
void IPCMessageReceiver::setNetworkDownConnection() {
    const int32_t one = 1;
    emit notifyNetworkConnection(intRecord(loopback::SetNetworkDownConnection, one), 1);
}

void IPCMessageReceiver::setIncorrectkybConnection() {
    const int32_t one = 1;
    emit notifyIncorrectConn(intRecord(loopback::SetIncorrectConnection, one), 1);
}

void IPCMessageReceiver::hdmiPortManagerOperation(int operation) {
    const int32_t value = operation;
    emit notifyPortOperation(intRecord(loopback::ManageHDMIPort, value), 1);
}

void IPCMessageReceiver::FetchPrimaryDisplayDeviceID() {
    const int32_t one = 1;
    emit notifyFetchPrimaryDisplayDeviceOperation(intRecord(loopback::FetchPrimaryDisplayDevice, one), 1);
}

void IPCMessageReceiver::setPrimaryDisplay() {
    const int32_t one = 1;
    emit notifySetPrimaryDisplayDevice(intRecord(loopback::SetPrimaryDisplayDevice, one), 1);
}

}  // namespace ipc
