/*
 * Builds a bridge with the ip tool and runs each device as a child process joined to it. The
 * constructor decides whether the network is usable, and addDevice refuses to work without it.
 * Adding a device starts the helper, waits for its link end to appear in this namespace, puts that
 * end on the bridge and then waits for the helper's ready line. Processes stay listed after they
 * stop, so their error output can still be read. The destructor stops them before it removes the
 * bridge.
 */
#include "test_network.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <thread>

#include "board_fixture.h"

namespace wizardnet {
namespace {

using namespace std::chrono_literals;

bool ip(const QStringList& args) {
    const QString tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (tool.isEmpty()) return false;
    QProcess p;
    p.start(tool, args);
    const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) qWarning("ip %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
    return ok;
}

bool onlyLoopback() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.front().type() == QNetworkInterface::Loopback;
}

// readlink adds no terminator, so the buffer's length comes from its return value. A failure gives
// an empty string.
std::string ownNetns() {
    char buf[128] = {};
    const ssize_t n = ::readlink("/proc/self/ns/net", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool linkExists(const QString& name) { return QNetworkInterface::interfaceFromName(name).isValid(); }

}  // namespace

TestNetwork::TestNetwork() {
    // Nothing is made on the machine's own network.
    if (!onlyLoopback()) return;
    // The chain stops at the first failing command. With snooping off the bridge floods multicast
    // to all its ports; nodad makes the IPv6 address usable at once. The route comes last because
    // the kernel refuses one over a link that is down.
    ready_ = ip({"link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}) &&
             ip({"addr", "add", "10.201.0.1/24", "dev", "br0"}) &&
             ip({"-6", "addr", "add", "fd42::1/64", "dev", "br0", "nodad"}) && ip({"link", "set", "br0", "up"}) &&
             ip({"route", "add", "224.0.0.0/4", "dev", "br0"});
}

TestNetwork::~TestNetwork() {
    stopAll();
    if (ready_) ip({"link", "del", "br0"});
}

std::string TestNetwork::addDevice(int index, const emu::Board& board, const std::string& hostName,
                                   const QStringList& mode, const QStringList& environment) {
    if (!ready_) return "no test network";
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BOARDEMU_TREE"), QString::fromStdString(board.root()));
    // Splits at the first equals sign only: "LSAN_OPTIONS=suppressions=x" sets LSAN_OPTIONS to
    // "suppressions=x".
    for (const QString& e : environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(QString::fromStdString(board.root()));
    QStringList args{QStringLiteral("--hostname"), QString::fromStdString(hostName), QString::fromLatin1(WIZARD_DEVICE_HOST),
                     QString::fromStdString(ownNetns()), QString::number(::getpid()), QString::number(index)};
    process->start(QString::fromLatin1(emu::testing::nsrunPath()), args + mode);
    if (!process->waitForStarted(10000)) return "device host did not start";
    const QString end = QStringLiteral("wdev%1").arg(index);
    // Polls for about 5 s, and gives up early if the helper exits.
    for (int i = 0; i < 500 && !linkExists(end) && process->state() == QProcess::Running; ++i)
        std::this_thread::sleep_for(10ms);
    if (!linkExists(end)) {
        process->waitForFinished(2000);
        return "no link from the device: " + process->readAllStandardError().toStdString();
    }
    if (!ip({"link", "set", end, "master", "br0"}) || !ip({"link", "set", end, "up"})) return "link not bridged";
    for (int i = 0; i < 100 && !process->canReadLine() && process->state() == QProcess::Running; ++i)
        process->waitForReadyRead(100);
    const QByteArray line = process->readLine();
    // Stored before the line is judged, so stopAll also ends a device that did not report ready.
    // On the earlier returns the QProcess destructor kills the child.
    devices_.push_back({index, std::move(process)});
    if (!line.startsWith("ready")) return "device not ready: " + line.toStdString();
    return {};
}

// Reading drains the buffer, so a second call returns only what was written since. An unknown
// index gives an empty string.
QString TestNetwork::errorOutput(int index) const {
    for (const auto& d : devices_)
        if (d.index == index) return QString::fromLocal8Bit(d.process->readAllStandardError());
    return {};
}

// Skips processes that have ended, so a test may call it before the destructor does.
void TestNetwork::stopAll() {
    for (auto& d : devices_) {
        if (d.process->state() == QProcess::NotRunning) continue;
        d.process->terminate();
        if (!d.process->waitForFinished(10000)) {
            d.process->kill();
            d.process->waitForFinished(5000);
        }
    }
}

// The trim drops the file's trailing newline, which would change the hash.
QString keyOf(const emu::Board& board) {
    const auto id = board.readFile("/etc/machine-id");
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5)
            .toHex());
}

}  // namespace wizardnet
