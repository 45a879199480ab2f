// Builds the desktop program's commands to the service. Each payload lives
// in the building call's frame: the socket copies it during the emission.
#pragma once

#include <QObject>
#include <QString>

#include "common/loopback_message.h"
#include "common/wmi_blocks.h"

namespace ipc {

class IPCSocketSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void sendData(int command, int size, void* data);
    // The directory sent with the advanced settings; the running program's
    // unless set (tests).
    void setApplicationDirectory(const QString& directory) { directory_ = directory; }

signals:
    void notifyMessageSendToSocket(SocketMessageFormatCommand data);

public slots:
    void GetServiceVersion();
    void onAdvancedSettingChanged(int* arrdata, int length);
    void onPlayerFailoverSettingChnage(bool playerFailoverSetting);
    void disableWDTDriver(int* arrdata);
    void getKybList();
    void getHeartBeatSenderList();
    void getHeartBeatMonitorList();
    void invokeWMICall(g_wmi_args_t input, int fucntionid);
    void invokeLedWMICall(int input, int byteNumber, int fucntionid);

private:
    void sendAdvancedBlock(int code, const int* head, int count);
    QString directory_;
};

}  // namespace ipc
