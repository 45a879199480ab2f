/*
 * Packs a record and its status into one datagram during the call, so the caller's payload need
 * only live until sendDataResponse returns.
 */
#include "IPCSocketSender.h"

#include <QtGlobal>

namespace ipc {

void IPCSocketSender::sendDataResponse(SocketMessageFormatCommand command, int status) {
    emit notifyMessageSendToSocket(loopback::packReply(command.command, status, command.payload, command.size));
}

void IPCSocketSender::ConfigToolStatusUpdate(int state) {
    const int32_t value = state;
    sendDataResponse({loopback::UpdateConfigToolState, 4, reinterpret_cast<const char*>(&value)}, 1);
    qInfo("Sending config state %d", state);
}

}  // namespace ipc
