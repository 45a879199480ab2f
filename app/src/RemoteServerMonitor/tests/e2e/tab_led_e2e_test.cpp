// The port LED from end to end: the real guardservice (root) on the
// failover board, the tab with the real worker and service link as an
// ordinary user (uid 65534), and a server namespace behind veth enp1s0
// (LAN#1). The emulated WMI device's LED byte of LAN#1 follows the server.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <unistd.h>

#include "program_folder.h"
#include "emu/isolate.h"
#include "emu/net_tools.h"
#include "emu/wmi_device.h"
#include "guardservice_test_support.h"
#include "platform/process.h"

namespace {

// A child whose output lines are collected and whose standard input the
// test writes.
class Child {
public:
    Child(const QString& program, const QStringList& args) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, args);
    }
    ~Child() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    void say(const QByteArray& line) {
        process_.write(line + '\n');
        process_.waitForBytesWritten(1000);
    }
    bool waitFor(const QString& line, int ms = 20000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (process_.canReadLine()) lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
            if (lines_.contains(line)) return true;
            if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning) return false;
            process_.waitForReadyRead(100);
        }
    }
    QStringList lines() const { return lines_; }

private:
    QProcess process_;
    QStringList lines_;
};

bool inPrivateNetns() {
    const auto all = QNetworkInterface::allInterfaces();
    return std::getenv(emu::kPrivateNetNamespaceEnv) && all.size() == 1 &&
           all.front().type() == QNetworkInterface::Loopback;
}

bool ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) ADD_FAILURE() << "ip: " << r.errorOutput;
    return r.ok();
}

class TabLedEndToEnd : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        ASSERT_TRUE(inPrivateNetns()) << "run under boardemu-nsrun";
        BoardTest::SetUp();
        gstest::installProgramFolder(board());
        ASSERT_TRUE(emu::nettools::allowRealToolsHere(board()));
        emu::nettools::setPingDelay(board(), std::chrono::milliseconds(0));
    }
    int lan1Led() { return emu::wmi::ledBlock(board())[118]; }
    bool ledBecomes(int value) {
        return gstest::eventually([&] { return lan1Led() == value; });
    }
};

TEST_F(TabLedEndToEnd, LanOneLedFollowsItsServers) {
    gstest::ServiceProcess service(board());
    ASSERT_TRUE(gstest::waitForLog(board(), "End")) << service.errorOutput();

    Child server(QString::fromUtf8(NSRUN),
                 {QString::fromUtf8(SERVERMONITOR_PEER),
                  QString::fromStdString(std::filesystem::read_symlink("/proc/self/ns/net").string()),
                  QString::number(::getpid()), "enp1s0", "10.200.0.2/24", "http,tcp"});
    ASSERT_TRUE(server.waitFor("ready"));
    ASSERT_TRUE(ip({"addr", "add", "10.200.0.1/24", "dev", "enp1s0"}));
    ASSERT_TRUE(ip({"link", "set", "enp1s0", "up"}));

    // The desktop user reads (and its tool stand-ins write) the board tree.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board().root()))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::others_all,
                                     std::filesystem::perm_options::add);
    std::filesystem::permissions(board().root(), std::filesystem::perms::others_all, std::filesystem::perm_options::add);
    // panelapp's own files (the server list, its template, their lock files
    // and copies), the desktop user's as an install lays them out: a save the
    // list file refuses puts the tab back to the stored list, and a lock file
    // any user may open is no lock, so the store does not write through one.
    panelapp::emulated::placeProgramFolder(board(), 65534, 65534);
    const std::filesystem::path run = std::filesystem::path(board().root()).parent_path();
    std::filesystem::permissions(run, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const std::filesystem::path runtime = run / "runtime-desktop";
    std::filesystem::create_directory(runtime);
    ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));

    Child desktop(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                              QString::fromUtf8(TAB_LED_PROBE), "50"});
    ASSERT_TRUE(desktop.waitFor("ready")) << desktop.lines().join('\n').toStdString();
    ASSERT_TRUE(desktop.lines().contains("led support 1, monitoring 1")) << desktop.lines().join('\n').toStdString();

    // The service carries out one queued WMI call every few seconds, the
    // first after its start-up: each step waits for the service's pace.
    desktop.say("add 10.200.0.2:7000");
    EXPECT_TRUE(ledBecomes(2)) << lan1Led();
    server.say("close tcp");
    ASSERT_TRUE(server.waitFor("closed 7000"));
    EXPECT_TRUE(ledBecomes(1)) << lan1Led();
    desktop.say("add 10.200.0.2:8080");
    EXPECT_TRUE(ledBecomes(3)) << lan1Led();
    ip({"link", "del", "enp1s0"});
}

}  // namespace
