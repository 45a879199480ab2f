// The service's end of the wizard link. Lives on a thread of its own: its
// sockets and the wizard address are used only there. Notices raised on
// other threads are copied and handed to that thread.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <array>

#include "common/log_throttle.h"

#include "config_tool_message.h"
#include "sender_rate_limit.h"

class QUdpSocket;

namespace ipc {

class ConfigToolSocket : public QObject {
    Q_OBJECT
public:
    explicit ConfigToolSocket(quint16 receivePort = wizard::kServicePort, quint16 wizardPort = wizard::kWizardPort);
    ~ConfigToolSocket() override;

    // Datagrams read before the thread's event loop gets its turn again.
    static constexpr int kDatagramsPerPass = 64;

signals:
    void notifyMessageReceived(ConfigSocketMessageFormatCommand data);

public slots:
    void initiateSocket();
    void receiveDataFromSocket();
    // Any thread.
    void sendDataToSocket(ConfigSocketMessageFormatResponse response);

private:
    void sendOnOwnThread(const ConfigSocketMessageFormatResponse& response);

    QUdpSocket* sendSocket_ = nullptr;
    QUdpSocket* receiveSocket_ = nullptr;
    QHostAddress wizardAddress_{QHostAddress::AnyIPv4};
    quint16 receivePort_;
    quint16 wizardPort_;
    wizard::SenderRateLimit rateLimit_;
    // Lines a flood could write per datagram: one a second per kind, with
    // the count since the last.
    logger::LineThrottle notIpv4Lines_;
    std::array<logger::LineThrottle, wizard::kDatagramFaults> faultLines_;
    logger::LineThrottle rateLines_;
};

}  // namespace ipc
