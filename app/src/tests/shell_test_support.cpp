/*
 * Builds the fixtures the shell's tests drive: a board facade over a script, a service link and a
 * factory of recording pages. On the link, outgoing commands are read back at the peer, while
 * service messages are injected at the manager's socket signal and never cross the network.
 */
#include "shell_test_support.h"

#include <QtEndian>
#include <cstring>

#include "FailoverTopRightWidget.h"
#include "GpioTopRightWidget.h"

namespace shelltest {

// The raw pointer is taken before the move, which leaves `s` null; it doesn't own the script.
Api::Api(std::unique_ptr<ScriptedApi> s) : script(s.get()) {
    facade = std::make_unique<teskapi::TeskApiController>(std::move(s));
}

Link::Link() {
    // Taken off the queue here so that the first commands() doesn't report it.
    service.receive();  // the version query made at construction
    fromService(loopback::SetServiceHeartBeat, 1);
}

void Link::fromService(int32_t code, int32_t value, int32_t status) {
    emit manager.getSocket()->notifyMessageReceived(
        SocketMessageFormatResponse{code, status, 4, reinterpret_cast<const char*>(&value)});
}

QList<QPair<int, int>> Link::commands() {
    QList<QPair<int, int>> out;
    while (auto datagram = service.receiveNow()) {
        int32_t code = 0, arg = -1;
        if (datagram->size() >= 4) std::memcpy(&code, datagram->constData(), 4);
        // Bytes 4 to 7 are skipped. A 12-byte datagram with code 7 and value 1 gives (7, 1), an
        // 8-byte one (7, -1).
        if (datagram->size() >= 12) std::memcpy(&arg, datagram->constData() + 8, 4);
        out.append({code, arg});
    }
    return out;
}

void Recorder::showPFODialog() {
    calls << "ask";
    if (dialogAnswer == 1) emit notifyPFODisableAccepted();
    if (dialogAnswer == 0) emit notifyPFODisableRejected();
}

RecordingFactory::RecordingFactory() {
    for (const char* name : {"HwInfoCustomWidget", "DiagnosticCustomWidget", "FanControlCustomWidget",
                             "GpioControlCustomWidget", "UsbSwitchCustomWidget", "I2CControlCustomWidget",
                             "BuzzerCustomWidget", "AppMonitorCustomWidget", "WatchdogCustomWidget",
                             "FailoverCustomWidget", "PwrSchCustomWidget"}) {
        const QString className = name;
        // The maker keeps `this`, so a copied or moved RecordingFactory would still record into
        // the original's map.
        factory.setMaker(className, [this, className](QWidget* parent) -> QWidget* {
            auto* r = new Recorder(parent);
            r->setObjectName(className);
            QObject::connect(r, &Recorder::notifyGetDisplayHDMIProperties, r, [r] { r->calls << "hdmi props"; });
            // A second widget of the same class replaces the first here; the map doesn't own
            // either.
            made[className] = r;
            return r;
        });
    }
    // The real head, following no service link.
    factory.setMaker("FailoverTopRightWidget",
                     [](QWidget* parent) -> QWidget* { return new FailoverTopRightWidget(parent, nullptr); });
}

}  // namespace shelltest
