/*
 * Turns messages from the service socket into typed Qt signals. onMessageReceived passes each
 * message to parseIPCMessage, which switches on the command, decodes the payload and emits the
 * matching signal. Fixed-size answers that are too short are mostly logged and dropped, while
 * lists keep the whole records that fit. Nothing is remembered between messages.
 */
#include "IPCMessageReceiver.h"

#include <cstring>

namespace ipc {

namespace {

// 4 + 4 + 33 bytes; the texts follow directly after.
constexpr int kKybRecordHead = 41;  // address, text count, 33-byte key
constexpr int kKybTextSize = 256;
// A leading int comes before the output structure.
constexpr int kWmiBlockSize = 4 + int(sizeof(wmi_output_t));

// Reads in the host's byte order. Callers must have checked that 4 bytes are there; memcpy is used
// because p may be unaligned.
int32_t readInt(const char* p) {
    int32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

QList<PairedInfoStruct> pairedRecords(const SocketMessageFormatResponse& data) {
    QList<PairedInfoStruct> list;
    // The division drops an incomplete record at the end: were a record 40 bytes, 100 bytes would
    // give 2.
    const int count = data.size / int(sizeof(PairedInfoStruct));
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        PairedInfoStruct record;
        std::memcpy(&record, data.payload + i * sizeof(PairedInfoStruct), sizeof record);
        list.append(record);
    }
    return list;
}

}  // namespace

// Expects a count, then for each record a head and n texts of 256 bytes. Decoding stops at the
// first record that does not fit and returns those before it, so the list may be shorter than the
// count. A count of zero or less gives an empty list.
QList<KYBDetail> IPCMessageReceiver::decodeKybList(const char* payload, int size) {
    QList<KYBDetail> list;
    if (!payload || size < 4) return list;
    const int32_t count = readInt(payload);
    qsizetype offset = 4;
    for (int32_t i = 0; i < count; ++i) {
        if (size - offset < kKybRecordHead) break;
        const char* record = payload + offset;
        const int32_t n = readInt(record + 4);
        // Dividing the space left avoids an overflow that multiplying a huge n could cause. With
        // 600 bytes after the head, 600 / 256 = 2, so n = 2 passes and n = 3 ends the loop.
        if (n < 0 || (size - offset - kKybRecordHead) / kKybTextSize < n) break;
        KYBDetail detail;
        detail.address = readInt(record);
        std::memcpy(detail.key, record + 8, sizeof detail.key);
        // The last key byte is overwritten, so the key is terminated even if the sender filled it
        // completely.
        detail.key[sizeof detail.key - 1] = '\0';
        for (int32_t t = 0; t < n; ++t)
            detail.texts.append(QString::fromLatin1(record + kKybRecordHead + t * kKybTextSize, kKybTextSize));
        list.append(detail);
        // A record with 2 texts advances by 41 + 512 = 553 bytes.
        offset += kKybRecordHead + qsizetype(n) * kKybTextSize;
    }
    return list;
}

void IPCMessageReceiver::onMessageReceived(SocketMessageFormatResponse data) { parseIPCMessage(data); }

void IPCMessageReceiver::parseIPCMessage(SocketMessageFormatResponse data) {
    // The socket has checked size against the datagram; guard the record
    // for callers that build one themselves.
    if (data.size < 0 || (data.size > 0 && !data.payload)) data.size = 0;
    // From here a size above 0 implies a payload, so the cases need to check only the size.
    const int size = data.size;
    switch (data.command) {
    case loopback::GetServiceVersion: {
        const QString text = QString::fromUtf8(data.payload, size);
        qInfo("Service Version :%s", qPrintable(text));
        emit notifySetServiceVersionInfo(text);
        break;
    }
    case loopback::AdvancedSettingChange: {
        if (size < int(sizeof(AdvancedStatus))) {
            qWarning("Advanced setting answer of %d bytes dropped", size);
            break;
        }
        AdvancedStatus status;
        std::memcpy(&status, data.payload, sizeof status);
        // The pointer refers to a local, so it is valid only during the emit.
        emit notifyAdvancedSettingChangeStatus(&status);
        break;
    }
    case loopback::PlayerFailoverSettingChange:
        if (size < 4) {
            qWarning("Player failover answer of %d bytes dropped", size);
            break;
        }
        // Only a status of exactly 1 counts as saved.
        emit notifyPlayerFailoverSettingSaved(readInt(data.payload), data.status == 1);
        break;
    case loopback::GetKybList:
        // decodeKybList returns an empty list for a short payload too; checking here keeps a
        // truncated answer from looking like a genuine empty list.
        if (size < 4) {
            qWarning("Device list of %d bytes dropped", size);
            break;
        }
        emit notifyKybListChanged(decodeKybList(data.payload, size));
        break;
    case loopback::GetHeartBeatSenderIpList: {
        QList<int> list;
        for (int i = 0; i + 4 <= size; i += 4) list.append(readInt(data.payload + i));
        emit notifyHeartBeatSenderList(list);
        break;
    }
    case loopback::GetHeartBeatMonitorIpList:
        emit notifyHeartBeatMonitorList(pairedRecords(data));
        break;
    case loopback::InvokeWmiCall:
    case loopback::InvokeLedWmiCall: {
        // Zeroed first, so a short answer leaves the remaining fields 0. An answer larger than the
        // block is not copied at all, and the signal then carries zeros.
        char block[kWmiBlockSize] = {};
        if (size <= kWmiBlockSize && size > 0) std::memcpy(block, data.payload, size_t(size));
        wmi_output_t output;
        std::memcpy(&output, block + 4, sizeof output);
        emit notifyWMICallOutPut(output, readInt(block));
        break;
    }
    case loopback::SetServiceHeartBeat: {
        bool first = false;
        // Only a 4-byte zero marks the first heartbeat; other payloads, an empty one included,
        // emit false.
        if (size == 4 && readInt(data.payload) == 0) {
            qInfo("First heartbeat received");
            first = true;
        }
        emit notifyServiceHeartBeatReceived(first);
        break;
    }
    case loopback::SetNetworkDownConnection:
        // The desktop follows the network itself.
        break;
    case loopback::SetIncorrectConnection:
        emit notifyIncorrectConnection();
        break;
    case loopback::ManageHDMIPort: {
        if (size < 4) {
            qWarning("HDMI port message of %d bytes dropped", size);
            break;
        }
        const int value = readInt(data.payload);
        qInfo("Message Received to update full screen Message %d ", value);
        emit showMessageForHDMIPort(value);
        break;
    }
    case loopback::UpdateConfigToolState: {
        if (size < 4) {
            qWarning("Configuration state of %d bytes dropped", size);
            break;
        }
        const int state = readInt(data.payload);
        qInfo("KYB state received from ConfigTool %d ", state);
        // 8 and 9 go only to the config tool signal, 6 and 10 to both signals, and the rest only
        // to the KYB one.
        if (state == 8 || state == 9) {
            emit notifyUpdateConfigToolState(state);
        } else {
            emit notifyUpdateKYBState(state);
            if (state == 6 || state == 10) emit notifyUpdateConfigToolState(state);
        }
        break;
    }
    // Ignored without the log line that default writes. The constant exceeds the int32_t range, so
    // the cast turns it into the negative value with the same bits.
    case int32_t(0x90000007u):
        break;
    case loopback::CheckCompatiblity:
        qInfo("START");
        qInfo("START");
        break;
    case loopback::ManagePairedInfo: {
        qInfo("START");
        const QList<PairedInfoStruct> list = pairedRecords(data);
        qInfo("signalSetPairedInfo [%d]", int(list.size()));
        emit signalSetPairedInfo(list);
        qInfo("END");
        break;
    }
    default:
        qInfo("default");
        break;
    }
}

}  // namespace ipc
