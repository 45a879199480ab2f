// Packs replies and notices for the desktop program (12-byte header:
// code, status, size). Stateless, so any thread may call it.
#pragma once

#include <QByteArray>
#include <QObject>

#include "common/loopback_message.h"

namespace ipc {

class IPCSocketSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void notifyMessageSendToSocket(QByteArray data);

public slots:
    void sendDataResponse(SocketMessageFormatCommand command, int status);
    void ConfigToolStatusUpdate(int state);
};

}  // namespace ipc
