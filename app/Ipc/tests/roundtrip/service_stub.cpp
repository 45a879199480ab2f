// The service's loopback objects alone, for the desktop's round-trip test:
// an advanced-settings change is taken as asked and the directory written
// to stdout; one device in the list. Quits after 20 s at most.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "loopback_wiring.h"

namespace {
struct OneDevice : ipc::KybListSource {
    QList<ConfigKYBDetail> getKybInfoList() override {
        ConfigKYBDetail d;
        d.ip = 0x0a000007;
        std::strcpy(d.key, "00112233445566778899aabbccddeeff");
        d.edidList = {QString(256, QLatin1Char('E'))};
        return {d};
    }
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ipc::UDPSocket socket;
    ipc::IPCSocketSender sender;
    OneDevice devices;
    ipc::IPCMessageReceiver receiver(&devices);
    ipc::connectLoopbackLink(socket, sender, receiver);
    QObject::connect(&receiver, &ipc::IPCMessageReceiver::notifyAdvanceSettingChange,
                     [](int* s, const QString& dir, AdvancedSettingsStatus& status) {
                         status = {s[1], s[2], s[0], 1};
                         std::printf("settings %d %d %d %s\n", s[0], s[1], s[2], qPrintable(dir));
                         std::fflush(stdout);
                     });
    if (!socket.isListening()) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
}
