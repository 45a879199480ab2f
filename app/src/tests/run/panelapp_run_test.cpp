// panelapp itself under a virtual X server, on an emulated board inside
// boardemu-nsrun (its loopback ports are fixed): the screenshot walk saves
// and answers every box, so each start ends by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/logger.h"
#include "emu/profiles.h"
#include "program_folder.h"

namespace {

struct RunResult {
    int exitCode = -1;
    QStringList pages;  // lines of pages.txt
    QString log;        // the program's log, all files
};

class PanelappRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a virtual X server";
        ASSERT_TRUE(tmp.isValid());
        board.emplace(emu::createTemporaryBoard("failover"));
        board->mkdirs(logger::logFolder().toStdString());
    }
    void TearDown() override {
        if (board) QDir(QString::fromStdString(board->root())).removeRecursively();
    }

    RunResult run(const QStringList& extra = {}) {
        const QString shots = tmp.path() + "/shots";
        QProcess p;
        p.setProcessEnvironment(environment());
        // Relative paths (the bridge client's "./config.xml") lie in the tree.
        p.setWorkingDirectory(QString::fromStdString(board->root()));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(BOARDEMU_NSRUN, QStringList{"--pid", PANELAPP, "--screenshots", shots} + extra);
        RunResult r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "panelapp did not end";
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile pages(shots + "/pages.txt");
        if (pages.open(QIODevice::ReadOnly)) r.pages = QString::fromUtf8(pages.readAll()).split('\n', Qt::SkipEmptyParts);
        const QString logs = QString::fromStdString(board->root()) + logger::logFolder();
        for (const QString& f : QDir(logs).entryList({"panelapp_Log_*.txt"}, QDir::Files, QDir::Name)) {
            QFile file(logs + "/" + f);
            if (file.open(QIODevice::ReadOnly)) r.log += QString::fromUtf8(file.readAll());
        }
        return r;
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BOARDEMU_TREE", QString::fromStdString(board->root()));
        env.insert("TMPDIR", tmp.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }
    QImage picture(const QString& name) { return QImage(tmp.path() + "/shots/" + name + ".png"); }

    QTemporaryDir tmp;
    std::optional<emu::Board> board;
};

TEST_F(PanelappRun, SecondStartSavesItsBoxAndReturnsOne) {
    // A first instance that runs: a capable board, in the tray.
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    board->writeFile(logger::logFolder().toStdString() + "/../Dependency.settings.xml",
                     "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\" PlayerFailoverCapability=\"1\" "
                     "IsHardwareLEDSupports=\"1\" ServerMonitorCapability=\"1\" AdvancedSettingCapability=\"1\" "
                     "AlwaysWDT=\"0\"/>\n");
    QProcess first;
    first.setProcessEnvironment(environment());
    first.setWorkingDirectory(QString::fromStdString(board->root()));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(BOARDEMU_NSRUN, QStringList{"--pid", PANELAPP});
    QLockFile probe(tmp.path() + "/MyApplication.lock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.getLockInfo(nullptr, nullptr, nullptr); }, 30000));
    const RunResult r = run();
    EXPECT_EQ(first.state(), QProcess::Running);  // undisturbed
    first.terminate();
    first.waitForFinished(10000);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\t\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("You already have this app running.\\r\\nOnly one instance is allowed."));
    EXPECT_FALSE(picture("box-1").isNull());
    EXPECT_FALSE(r.log.contains("You already have"));  // nothing is logged before the lock
}

TEST_F(PanelappRun, UnsupportedPlatformBoxThenExitZeroWithoutWindowOrWatchdogOff) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    board->writeFile(logger::logFolder().toStdString() + "/../Dependency.settings.xml",
                     "<PltDependencySetting PlatformCapable=\"0\" DriverPresent=\"1\" PlayerFailoverCapability=\"1\" "
                     "IsHardwareLEDSupports=\"1\" ServerMonitorCapability=\"1\" AdvancedSettingCapability=\"1\" "
                     "AlwaysWDT=\"0\"/>\n");
    const RunResult r = run();
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tUnsupported Platform\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("Tesk Korv Suite is not supported on your current platform."));
    const QImage box = picture("box-1");
    ASSERT_FALSE(box.isNull());
    EXPECT_LT(box.width(), 1280);  // the box, not a window
    EXPECT_TRUE(r.log.contains("Tesk Korv Suite is not supported on your current platform."));
    EXPECT_FALSE(r.log.contains("TriggerCleanup"));
}

}  // namespace

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The run's own step (scripts/panelapp-demo.sh on this build), checked from
// what it leaves: pictures, pages.txt, the board's log, watchdog and tools.
TEST(PanelappEndToEnd, AsInTheRun) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a virtual X server";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(PANELAPP_DEMO, {BOARD_BUILD_DIR});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("panelapp exited with status 0")) << out.toStdString();

    const QString build = BOARD_BUILD_DIR;
    const QString shots = build + "/panelapp-screenshots";
    const QString apps = build + "/demo-panelapp/usr/lib/Brivanta/apps";
    const QStringList lines = readAll(shots + "/pages.txt").split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << out.toStdString();
    const QStringList shown = lines[0].section('\t', 3, 3).split(',');
    QStringList names;
    for (const QString& l : lines) names << l.section('\t', 0, 0);
    // The application monitor page is taken again with its status legend open
    // and with its server tab.
    QStringList pictures;
    for (const QString& key : shown) {
        pictures << key;
        if (key == "appmonitor") pictures << "appmonitor-legend" << "appmonitor-servers";
    }
    EXPECT_EQ(names, (pictures + QStringList{"diagnostic", "diagnostic-edid", "exit"}));
    for (const QString& name : pictures + QStringList{"diagnostic", "diagnostic-edid"})
        EXPECT_EQ(QImage(shots + "/" + name + ".png").size(), QSize(1280, 720)) << name.toStdString();
    if (shown.contains("appmonitor")) {
        EXPECT_NE(QImage(shots + "/appmonitor-legend.png"), QImage(shots + "/appmonitor.png"));
        EXPECT_NE(QImage(shots + "/appmonitor-servers.png"), QImage(shots + "/appmonitor-legend.png"));
    }

    // The entries follow the capability file and the board API's answers.
    const QString flags = readAll(apps + "/Dependency.settings.xml");
    EXPECT_EQ(shown.contains("failover"), flags.contains("PlayerFailoverCapability=\"1\"")) << flags.toStdString();
    EXPECT_EQ(shown.contains("watchdog"), flags.contains("AlwaysWDT=\"0\"")) << flags.toStdString();
    EXPECT_FALSE(shown.contains("switchtheme"));
    QString log;
    for (const QString& f : QDir(apps + "/logs").entryList({"panelapp_Log_*.txt"}, QDir::Files, QDir::Name))
        log += readAll(apps + "/logs/" + f);
    const bool noBoardPages = log.contains("no board control pages");
    for (const char* key : {"gpiocontrol", "fancontrol", "usbswitch", "buzzer", "i2ccontrol"}) {
        if (noBoardPages) {
            EXPECT_FALSE(shown.contains(key)) << key;
        }
    }
    EXPECT_TRUE(noBoardPages || log.contains("Board product kind 2")) << log.toStdString();
    // The diagnostic page's EDID command went through the service to the
    // display on port 1 before its picture.
    EXPECT_TRUE(log.contains("Product Name    : EMU DISPLAY 1")) << log.toStdString();
    EXPECT_TRUE(log.contains("errorStr =No Error"));

    // Exit by the tray: the watchdog-off command is the log's last line.
    const QStringList logLines = log.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(logLines.size(), 2);
    EXPECT_TRUE(logLines.last().contains("TriggerCleanup call send to service")) << logLines.last().toStdString();
    EXPECT_TRUE(logLines[logLines.size() - 2].contains("exit button pressed on systray menu"));

    // The service kept the watchdog running; panelapp's exit turned it off.
    EXPECT_TRUE(out.contains("guardservice started")) << out.toStdString();
    EXPECT_TRUE(out.contains("the board's watchdog before panelapp: running"));
    EXPECT_TRUE(out.contains("the board's watchdog after panelapp's exit: stopped"));
    EXPECT_FALSE(readAll(build + "/demo-panelapp/.emu/tools.log").contains("shutdown"));
}

}  // namespace
