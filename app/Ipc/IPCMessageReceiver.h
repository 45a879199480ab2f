// Dispatches the service's replies and notices by code and emits them as
// typed signals. Reads only within each payload; keeps no state.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "KYBDetail.h"
#include "common/advanced_status.h"
#include "common/loopback_message.h"
#include "common/paired_info.h"
#include "common/wmi_blocks.h"

namespace ipc {

class IPCMessageReceiver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The device list of a 0x40000001 reply; records that do not lie
    // wholly within the payload are left out.
    static QList<KYBDetail> decodeKybList(const char* payload, int size);

signals:
    void notifySetServiceVersionInfo(QString serviceVersion);
    // The status points into the socket's buffer: valid during the emission.
    void notifyAdvancedSettingChangeStatus(AdvancedSettingsStatus* status);
    // The service's answer to the failover switch: the value the settings
    // file holds, and whether the switch sent was written.
    void notifyPlayerFailoverSettingSaved(int value, bool saved);
    void notifyKybListChanged(QList<KYBDetail> kybList);
    void notifyHeartBeatSenderList(QList<int> ipList);
    void notifyHeartBeatMonitorList(QList<PairedInfoStruct> ipList);
    void notifyWMICallOutPut(wmi_output_t output, int functionId);
    void notifyServiceHeartBeatReceived(bool isFirstHeartbeat);
    void notifyIncorrectConnection();
    void showMessageForHDMIPort(int value);
    void notifyUpdateConfigToolState(int state);
    void notifyUpdateKYBState(int state);
    void signalSetPairedInfo(QList<PairedInfoStruct> pairedInfo);

public slots:
    void onMessageReceived(SocketMessageFormatResponse data);
    void parseIPCMessage(SocketMessageFormatResponse data);
};

}  // namespace ipc
