/*
 * Turns each request into a command code and a flat payload and emits both as a single signal for
 * the socket to send. Every request ends in sendData, and the two that carry settings share
 * sendAdvancedBlock. Nothing here waits for an answer or reports one. Since the emitted pointer
 * refers to the caller's locals, the signal needs a direct connection; a queued one would read a
 * frame that is gone.
 */
#include "IPCSocketSender.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace ipc {

void IPCSocketSender::sendData(int command, int size, void* data) {
    emit notifyMessageSendToSocket({command, size, static_cast<const char*>(data)});
}

void IPCSocketSender::GetServiceVersion() { sendData(loopback::GetServiceVersion, 0, nullptr); }

void IPCSocketSender::sendAdvancedBlock(int code, const int* head, int count) {
    char block[loopback::kAdvancedSettingsSize] = {};
    // A count of 2 with {1, 1, 300} sends 1, 1, 0: words not given stay zero. More than three
    // would run into the directory.
    count = std::clamp(count, 0, 3);
    for (int i = 0; i < count; ++i) {
        const int32_t value = head[i];
        std::memcpy(block + 4 * i, &value, 4);
    }
    const QString dir = directory_.isEmpty() ? QCoreApplication::applicationDirPath() : directory_;
    // The limit applies to UTF-8 bytes, so a path with non-ASCII letters reaches it with fewer
    // characters.
    const QByteArray path = dir.toUtf8();
    // A path that does not fit with its zero is not cut short: the service
    // would act on another directory.
    if (path.size() < loopback::kDirectorySize)
        std::memcpy(block + loopback::kDirectoryOffset, path.constData(), size_t(path.size()));
    sendData(code, sizeof block, block);
}

void IPCSocketSender::onAdvancedSettingChanged(int* arrdata, int length) {
    if (!arrdata) {
        qCritical("Null Data is changed");
        return;
    }
    sendAdvancedBlock(loopback::AdvancedSettingChange, arrdata, length);
}

void IPCSocketSender::onPlayerFailoverSettingChnage(bool playerFailoverSetting) {
    // Widened to four bytes, because the payload is sent as a 32-bit word.
    int32_t value = playerFailoverSetting ? 1 : 0;
    sendData(loopback::PlayerFailoverSettingChange, 4, &value);
}

void IPCSocketSender::disableWDTDriver(int* arrdata) {
    if (!arrdata) {
        qCritical("Null Data is changed");
        return;
    }
    // The count is fixed, so the caller's array must hold at least three ints.
    sendAdvancedBlock(loopback::DisableWatchDogTimer, arrdata, 3);
}

void IPCSocketSender::getKybList() { sendData(loopback::GetKybList, 0, nullptr); }

void IPCSocketSender::getHeartBeatSenderList() { sendData(loopback::GetHeartBeatSenderIpList, 0, nullptr); }

void IPCSocketSender::getHeartBeatMonitorList() { sendData(loopback::GetHeartBeatMonitorIpList, 0, nullptr); }

void IPCSocketSender::invokeWMICall(g_wmi_args_t input, int fucntionid) {
    char block[8];
    const int32_t id = fucntionid;
    std::memcpy(block, &id, 4);
    std::memcpy(block + 4, input.arg, 4);
    sendData(loopback::InvokeWmiCall, sizeof block, block);
}

void IPCSocketSender::invokeLedWMICall(int input, int byteNumber, int fucntionid) {
    // Method id first: the reverse of the arguments.
    const int32_t block[3] = {fucntionid, byteNumber, input};
    sendData(loopback::InvokeLedWmiCall, sizeof block, const_cast<int32_t*>(block));
}

}  // namespace ipc
