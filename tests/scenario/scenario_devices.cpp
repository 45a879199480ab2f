/*
 * Lays out each device's emulated board, builds a bridge in this process's network namespace and
 * runs one supervisor process per device. A device goes through prepareBoard, Network::start, poll
 * while the test runs, and stop; start refuses unless the constructor built the bridge. A
 * supervisor reports over its standard output, where its first line has to be the ready line and
 * later ones gather in Device::events.
 */
#include "scenario_devices.h"

#include <signal.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>

#include "common/program_directory.h"
#include "emu/firewall.h"
#include "emu/wmi_device.h"
#include "pair_netns.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

bool onlyLoopback() {
    const auto all = QNetworkInterface::allInterfaces();
    return all.size() == 1 && all.front().type() == QNetworkInterface::Loopback;
}

bool linkExists(const QString& name) { return QNetworkInterface::interfaceFromName(name).isValid(); }

// This process stands on the host PC's emulated board, whose tool stand-ins
// change no link: the tools that make the test's own network and lay out
// the device boards run as plain programs, without the board in their
// environment.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("BOARDEMU_TREE"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + " " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

bool ip(const QStringList& args) {
    // With directories given, findExecutable looks in these alone and not in PATH, which often
    // lacks the sbin ones for ordinary users.
    const QString tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    const QString error = tool.isEmpty() ? QStringLiteral("no ip tool") : runTool(tool, args);
    if (!error.isEmpty()) qWarning("%s", qPrintable(error));
    return error.isEmpty();
}

}  // namespace

std::string ownNetns() { return pairnetns::netnsOf("self"); }

QString Device::key() const {
    // Trimmed before hashing, so a newline at the file's end does not change the key.
    const auto id = board.readFile("/etc/machine-id");
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(id.value_or("")).trimmed(), QCryptographicHash::Md5).toHex());
}

std::string prepareBoard(Device& d, const std::string& build, bool port2Plugged) {
    // Comes first, because later steps read and write inside the program folder it lays out.
    const QString placed = runTool(QString::fromStdString(build + "/app/data/panelapp-program-folder"),
                                   {QString::fromStdString(d.board.root()), "65534", "65534"});
    if (!placed.isEmpty()) return placed.toStdString();
    const std::string dir = common::programDirectory().toStdString();
    d.board.writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n", 0444);
    d.board.writeFile(dir + "/KybPlayerFailover.xml", d.board.readFile(dir + "/config/KybPlayerFailover.xml").value_or(""));
    d.board.writeFile(dir + "/Advanced.settings.xml",
                      "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" ApplicationPath=\"\" "
                      "PlayerFailOverValue=\"0\"/>\n");
    d.board.mkdirs(dir + "/logs");
    emu::firewall::placeScript(d.board, dir);
    std::error_code ec;
    // A relative link target would be resolved from the link's own directory, hence the absolute
    // path. A file already standing at the link's path is an error.
    fs::create_symlink(fs::absolute(build + "/boardmgr/sender/sender"), d.board.root() + "/usr/lib/Brivanta/sender", ec);
    if (ec) return "sender: " + ec.message();
    const std::string panel = "PANEL-" + d.name.toStdString();
    emu::wmi::update(d.board, [&](emu::wmi::State& s) {
        s.emulationMode = 3;
        // Name and number differ per port and device: A (index 1) gets PANEL-A1 with 1001 and
        // PANEL-A2 with 2001, B (index 2) gets PANEL-B1 with 1002 and PANEL-B2 with 2002.
        s.ports[0].edid = emu::wmi::makeEdid(panel + "1", 1000u + uint32_t(d.index));
        s.ports[1].edid = emu::wmi::makeEdid(panel + "2", 2000u + uint32_t(d.index));
        s.ports[1].hpdIn = port2Plugged;
    });
    // panelapp, another user, reads the tree.
    fs::permissions(d.board.root(), fs::perms(0755), ec);
    return {};
}

Network::Network() {
    // Nothing is made on the machine's own network.
    if (!onlyLoopback()) return;
    // The chain stops at the first command that fails. With snooping off, the bridge floods
    // multicast to its ports without learning who joined; nodad makes the IPv6 address usable at
    // once; the last route carries multicast in a namespace that has no default route.
    ready_ = ip({"link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}) &&
             ip({"addr", "add", "10.200.0.1/24", "dev", "br0"}) &&
             ip({"-6", "addr", "add", "fd42:200::1/64", "dev", "br0", "nodad"}) &&
             ip({"link", "set", "br0", "up"}) &&
             ip({"route", "add", "224.0.0.0/4", "dev", "br0"});
}

Network::~Network() {
    if (ready_) ip({"link", "del", "br0"});
}

std::string Network::start(Device& d, const std::string& build, const std::string& shots) {
    if (!ready_) return "no network";
    d.supervisor = std::make_unique<QProcess>();
    d.supervisor->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The supervisor stands on the device's board, not the host PC's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("BOARDEMU_TREE"));
    d.supervisor->setProcessEnvironment(env);
    QStringList args{QStringLiteral("--uts"), QStringLiteral("--hostname"), d.hostName,
                     QString::fromStdString(build + "/tests/scenario_device"), QString::fromStdString(ownNetns()),
                     QString::number(::getpid()), QString::number(d.index), QString::fromStdString(d.board.root()),
                     QString::fromStdString(build)};
    if (!shots.empty()) args << QString::fromStdString(shots);
    d.supervisor->start(QString::fromStdString(build + "/emu/boardemu-nsrun"), args);
    if (!d.supervisor->waitForStarted(10000)) return "supervisor did not start";
    const QString end = QStringLiteral("scdev%1").arg(d.index);
    // At most 500 sleeps of 10 ms, about five seconds, cut short if the supervisor ends. The link
    // is looked up again afterwards because the loop can end without it.
    for (int i = 0; i < 500 && !linkExists(end) && d.supervisor->state() == QProcess::Running; ++i)
        QThread::msleep(10);
    if (!linkExists(end)) return "no link from the device";
    if (!ip({"link", "set", end, "master", "br0"}) ||
        !ip({"link", "set", end, "up"}))
        return "link not bridged";
    // canReadLine needs a whole line, so output that stops short of a newline keeps the loop
    // going, for at most 100 waits of 100 ms, about ten seconds.
    for (int i = 0; i < 100 && !d.supervisor->canReadLine() && d.supervisor->state() == QProcess::Running; ++i)
        d.supervisor->waitForReadyRead(100);
    const QString line = QString::fromUtf8(d.supervisor->readLine()).trimmed();
    if (line != "ready " + d.address()) return "device not ready: " + line.toStdString();
    d.events << line;
    return {};
}

void Network::poll(std::vector<Device*> devices) {
    // Nothing here waits: whole lines that QProcess has already buffered are taken, and a partial
    // line stays for a later call.
    for (Device* d : devices)
        while (d->supervisor && d->supervisor->canReadLine())
            d->events << QString::fromUtf8(d->supervisor->readLine()).trimmed();
}

bool Network::stop(std::vector<Device*> devices) {
    bool ok = true;
    for (Device* d : devices) {
        // Passing these over lets a caller stop both devices after a start that failed on the
        // first.
        if (!d->supervisor || d->supervisor->state() == QProcess::NotRunning) continue;
        // boardemu-nsrun hands the signal to the supervisor.
        d->supervisor->terminate();
        if (!d->supervisor->waitForFinished(90000)) {
            d->supervisor->kill();
            d->supervisor->waitForFinished(5000);
            ok = false;
        }
        // Buffered output can still be read after the process has ended, so the supervisor's
        // closing lines reach events too.
        poll({d});
        ok = ok && d->supervisor->exitStatus() == QProcess::NormalExit && d->supervisor->exitCode() == 0;
    }
    return ok;
}

}  // namespace scenario
