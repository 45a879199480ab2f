#include "wizard_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QThread>

#include "wizard_wiring.h"
#include "settings_write_pass.h"

namespace wiztest {

namespace {

bool ip(const QStringList& args) {
    const QString tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (tool.isEmpty()) return false;
    QProcess p;
    p.start(tool, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

bool makeOwnAddress() {
    static const bool made = [] {
        if (!looptest::inPrivateNetworkNamespace()) return false;
        // A veth pair rather than a dummy link: the dummy driver need not be
        // loaded, and tests load no modules. Only eth0 gets an address.
        if (!(ip({"link", "add", "eth0", "type", "veth", "peer", "name", "eth1"}) &&
              ip({"addr", "add", "10.0.0.5/24", "dev", "eth0"}) && ip({"link", "set", "eth1", "up"}) &&
              ip({"link", "set", "eth0", "up"})))
            return false;
        // The kernel marks the link running a moment later; until then the
        // device has no address of its own to state in its answers.
        for (int i = 0; i < 100; ++i) {
            if (QNetworkInterface::interfaceFromName("eth0").flags().testFlag(QNetworkInterface::IsRunning))
                return true;
            QThread::msleep(50);
        }
        return false;
    }();
    return made;
}

Wizard::Wizard(const char* ipText) : UdpPeer(ipText, wizard::kWizardPort), ip_(ipText) {}

bool Wizard::send(const QByteArray& datagram) const { return sendTo(wizard::kServicePort, datagram, ip_.c_str()); }

QByteArray rawCommand(int32_t id, int32_t sequence, int32_t size, const QByteArray& payload) {
    return looptest::int32Bytes({id, sequence, size}) + payload;
}

QByteArray answer(int32_t id, int32_t sequence, const QByteArray& payload) {
    return looptest::int32Bytes({int32_t(kOwnAddress), id, sequence, 1, int32_t(payload.size())}) + payload;
}

WizardLink::WizardLink() : socket(new ipc::ConfigToolSocket) {
    ipc::connectWizardRelays(link.receiver, link.sender);
    ipc::connectWizardSocket(*socket, link.receiver);
    socket->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, socket, &ipc::ConfigToolSocket::initiateSocket);
    using R = ipc::IPCMessageReceiver;
    // Context objects on the main thread: the actions cross as the port
    // manager's slots would.
    auto* main = &link.sender;
    QObject::connect(&link.receiver, &R::notifyStateMessageReceived, main,
                     [this](int s) { note("state " + std::to_string(s)); });
    QObject::connect(&link.receiver, &R::notifyToStartPortStatus, main,
                     [this](int op) { note("port " + std::to_string(op)); });
    QObject::connect(&link.receiver, &R::notifyPrimaryEdidReceived, main,
                     [this](const QString& id) { note("primary '" + id.toStdString() + "'"); });
    QObject::connect(&link.receiver, &R::notifySecondaryEdidReceived, main,
                     [this](const QString& id) { note("secondary '" + id.toStdString() + "'"); });
    QObject::connect(&link.receiver, &R::signalSetPairedInfoOnConfigurationEnd, main,
                     [this](const QList<PairedInfoStruct>& t) { note("pairs " + std::to_string(t.size())); });
    thread.start();
    // Returns once initiateSocket has run and the thread's loop turns.
    QMetaObject::invokeMethod(socket, [] {}, Qt::BlockingQueuedConnection);
}

WizardLink::~WizardLink() {
    thread.quit();
    thread.wait();
    delete socket;
}

void WizardLink::note(std::string event) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) actionsOnMainThread = false;
    if (!dataB::SettingsWritePass::open()) actionsOutsideAWritePass++;
    events.push_back(std::move(event));
}

bool WizardLink::waitForEvents(size_t count) {
    for (int round = 0; round < 400 && events.size() < count; ++round) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return events.size() >= count;
}

}  // namespace wiztest
