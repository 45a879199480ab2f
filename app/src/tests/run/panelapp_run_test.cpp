// panelapp itself under a virtual X server, on an emulated board inside
// boardemu-nsrun (its loopback ports are fixed): the screenshot walk saves
// and answers every box, so each start ends by itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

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

    // With `bridge`, boardlinkd runs beside panelapp in its namespaces; with
    // `service` set, guardservice as well.
    RunResult run(const QStringList& extra = {}, bool bridge = false, int timeoutMs = 60000) {
        const QString shots = tmp.path() + "/shots";
        QProcess p;
        p.setProcessEnvironment(environment());
        // Relative paths (the bridge client's "./config.xml") lie in the tree.
        p.setWorkingDirectory(QString::fromStdString(board->root()));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList before{"--pid"};
        if (service)
            before << WITH_SERVICE << BOARD_BUILD_DIR;
        else if (bridge)
            before << WITH_BRIDGE << BOARDLINKD;
        p.start(BOARDEMU_NSRUN, before + QStringList{PANELAPP, "--screenshots", shots} + extra);
        RunResult r;
        if (!p.waitForFinished(timeoutMs)) {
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
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it) env.insert(it.key(), it.value());
        return env;
    }
    // The service's capability file as it left it: the platform capable or
    // not, the optional pages' capabilities all on or all off.
    void capabilities(bool platform, bool pages) {
        const char* on = pages ? "1" : "0";
        board->writeFile(logger::logFolder().toStdString() + "/../Dependency.settings.xml",
                         std::string("<PltDependencySetting PlatformCapable=\"") + (platform ? "1" : "0") +
                             "\" DriverPresent=\"1\" PlayerFailoverCapability=\"" + on +
                             "\" IsHardwareLEDSupports=\"" + on + "\" ServerMonitorCapability=\"" + on +
                             "\" AdvancedSettingCapability=\"" + on + "\" AlwaysWDT=\"0\"/>\n");
    }
    // guardservice beside boardlinkd, as on a board, with its list of
    // failover platforms as an install lays it out: the walk's last step
    // (the diagnostic page's EDID answer) is the service's, and without it
    // the missing heartbeat ends the start with "Service Not Running" only
    // at 60 s.
    void withService() {
        service = true;
        const std::string folder = logger::logFolder().toStdString() + "/../";
        board->writeFile(folder + "KybPlayerFailover.xml",
                         board->readFile(folder + "config/KybPlayerFailover.xml").value_or(""));
    }
    QImage picture(const QString& name) { return QImage(tmp.path() + "/shots/" + name + ".png"); }
    QString shotText(const QString& name) {
        QFile f(tmp.path() + "/shots/" + name + ".txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Three applications and two servers stored, as hand-made lists (their
    // second copies the same).
    void storedLists() {
        const std::string folder = logger::logFolder().toStdString() + "/../";
        std::string apps = "<ArrayOfWdtApplication>\n";
        for (const char* name : {"player", "kiosk", "logger"})
            apps += std::string(" <WdtApplication>\n  <Name>") + name + "</Name>\n  <Path>/opt/" + name +
                    "</Path>\n  <TimeOutValue>60</TimeOutValue>\n  <FailureMax>0</FailureMax>\n"
                    "  <FailureCount>0</FailureCount>\n  <MonitoringEnabled>true</MonitoringEnabled>\n"
                    "  <LedMonitoringEnabled>true</LedMonitoringEnabled>\n  <FirstFailureFlag>true</FirstFailureFlag>\n"
                    "  <State>NOT_RUNNING</State>\n  <_previousState>NOT_RUNNING</_previousState>\n"
                    "  <IsValidationEnabled>false</IsValidationEnabled>\n </WdtApplication>\n";
        apps += "</ArrayOfWdtApplication>\n";
        std::string servers = "<ArrayOfServerMonitor>\n";
        int key = 1;
        for (const char* name : {"http://10.200.0.2/", "10.201.0.2"})
            servers += std::string(" <ServerMonitorElement>\n  <ServerName>") + name +
                       "</ServerName>\n  <RefreshIntervalValue>60</RefreshIntervalValue>\n"
                       "  <ServerMonitoringEnabled>1</ServerMonitoringEnabled>\n  <ServerKey>" +
                       std::to_string(key++) + "</ServerKey>\n  <IsValidationEnabled>false</IsValidationEnabled>\n"
                       " </ServerMonitorElement>\n";
        servers += "</ArrayOfServerMonitor>\n";
        for (const char* suffix : {"", ".copy"}) {
            board->writeFile(folder + "WatchDogTimer.data.xml" + suffix, apps);
            board->writeFile(folder + "ServerMontoringDataFile.xml" + suffix, servers);
        }
    }

    QTemporaryDir tmp;
    std::optional<emu::Board> board;
    QMap<QString, QString> extraEnv;
    bool service = false;
};

TEST_F(PanelappRun, SecondStartSavesItsBoxAndReturnsOne) {
    // A first instance that runs: a capable board, in the tray.
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    QProcess first;
    first.setProcessEnvironment(environment());
    first.setWorkingDirectory(QString::fromStdString(board->root()));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(BOARDEMU_NSRUN, QStringList{"--pid", PANELAPP});
    // The lock is the board's, not in the temporary folder the process was given.
    QLockFile probe(QString::fromStdString(board->root()) + "/run/MyApplication.lock");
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

// SIGTERM (a service stop), SIGINT (Ctrl-C at a terminal) and SIGHUP (a
// session's end) end a running panelapp as the tray's Exit does, status 0,
// its log ended and its lock let go, but without the watchdog-off command.
TEST_F(PanelappRun, ASignalEndsItAsTheTraysExitDoesButLeavesTheWatchdogAlone) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    const QString lockPath = QString::fromStdString(board->root()) + "/run/MyApplication.lock";
    const QString logs = QString::fromStdString(board->root()) + logger::logFolder();
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        for (const QString& f : QDir(logs).entryList({"panelapp_Log_*.txt"}, QDir::Files)) QFile::remove(logs + "/" + f);
        QProcess p;
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(QString::fromStdString(board->root()));
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(BOARDEMU_NSRUN, QStringList{"--pid", PANELAPP});
        QLockFile probe(lockPath);
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.getLockInfo(nullptr, nullptr, nullptr); }, 30000));
        // boardemu-nsrun passes the signal on to panelapp.
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), number), 0);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(lockPath)) << "the lock was not let go";
        QString log;
        for (const QString& f : QDir(logs).entryList({"panelapp_Log_*.txt"}, QDir::Files, QDir::Name)) {
            QFile file(logs + "/" + f);
            if (file.open(QIODevice::ReadOnly)) log += QString::fromUtf8(file.readAll());
        }
        const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(QStringLiteral("Signal %1: the program ends").arg(number)))
            << lines.last().toStdString();
        EXPECT_FALSE(log.contains("TriggerCleanup"));
    }
}

TEST_F(PanelappRun, UnsupportedPlatformBoxThenExitZeroWithoutWindowOrWatchdogOff) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(false, true);
    const RunResult r = run({}, true);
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

// Qt's own options, as users pass them, in both spellings.
TEST_F(PanelappRun, QtsOwnOptionsAreTakenInBothSpellings) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(false, true);
    const RunResult r = run({"--platform", "xcb", "-reverse", "--name", "panel", "-title", "Panel", "--style",
                             "fusion"},
                            true);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tUnsupported Platform\t")) << r.pages[0].toStdString();
}

// A schema library that cannot be used (here one without the check, found
// first on the library path): no settings file can be checked, so the
// platform reads as not capable. panelapp says what is missing and ends
// with 1, not as if the board were unsupported. Its checks run in the
// helper process, which then cannot start (the loader's own words go to the
// error output).
TEST_F(PanelappRun, WithoutAUsableSchemaLibraryItSaysWhatIsMissingAndEndsWithOne) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    const QString libs = tmp.path() + "/libs";
    ASSERT_TRUE(QDir().mkpath(libs));
    ASSERT_TRUE(QFile::copy("/usr/lib/x86_64-linux-gnu/libdl.so.2", libs + "/libboardschema.so.0"));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    const RunResult r = run({}, true);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tSettings Cannot Be Checked\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("(boardschema-check ended at its start (exit status 127))"))
        << r.pages[0].toStdString();
    EXPECT_FALSE(r.pages[0].contains("not supported"));
    EXPECT_TRUE(r.log.contains("settings cannot be checked: boardschema-check ended at its start"));
}

// A helper that starts and greets but cannot check: it ends at each check,
// hangs at each check (each given up after the check's bound), or answers
// a byte that is no verdict. The start says its checks could not run and
// names the last failure, status 1, never "not supported".
TEST_F(PanelappRun, AHelperThatCannotCheckGivesTheCannotBeCheckedBoxAndOne) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    // Found first on the library path, where the helper is looked up.
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    const struct {
        const char* body;
        const char* why;
    } cases[] = {
        // It ends a while after the request's head: panelapp has sent the
        // whole request by then (ended at once, a loaded machine could see
        // its send refused, "before it took the check").
        {"printf '\\000'; head -c 12 >/dev/null; sleep 2; exit 4",
         "boardschema-check ended during a check (exit status 4)"},
        {"printf '\\000'; exec sleep 60", "boardschema-check gave no answer within"},
        {"printf '\\000'; head -c 12 >/dev/null; printf '\\007'; exec sleep 60",
         "boardschema-check answered 7, which is no verdict"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QFile helper(libs + "/boardschema-check");
        helper.remove();
        ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
        helper.write(QByteArray("#!/bin/sh\n") + c.body + "\n");
        helper.close();
        ASSERT_TRUE(helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QDir(tmp.path() + "/shots").removeRecursively();
        const RunResult r = run({}, true, 120000);
        EXPECT_EQ(r.exitCode, 1);
        ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
        EXPECT_TRUE(r.pages[0].startsWith("box-1\tSettings Cannot Be Checked\t")) << r.pages[0].toStdString();
        EXPECT_TRUE(r.pages[0].contains(QStringLiteral("(%1").arg(c.why))) << r.pages[0].toStdString();
        EXPECT_FALSE(r.pages[0].contains("install")) << "an install would put the empty lists over the operator's";
        EXPECT_FALSE(r.pages[0].contains("not supported"));
        EXPECT_TRUE(r.log.contains(QStringLiteral("settings cannot be checked: %1").arg(c.why)));
        EXPECT_FALSE(r.log.contains("TriggerCleanup"));
    }
}

// A sound check slowed past seconds (each list check answered 3 s late for
// the helper's first 30 s, as on a slow, busy board): the start waits for
// it, and the page shows the stored lists (not "click on Add"), each
// application watched, no "Settings Cannot Be Checked" box, status 0.
TEST_F(PanelappRun, SlowListChecksAreWaitedForAndTheListsShown) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    withService();
    capabilities(true, true);
    storedLists();
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    ASSERT_TRUE(QFile::link(SLOW_SCHEMA_HELPER, libs + "/boardschema-check"));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    extraEnv.insert("SLOW_SCHEMA_MATCH", "WatchDogTimer-data,WatchDogApplicationXMLFormat,ServerMonitoring");
    extraEnv.insert("SLOW_SCHEMA_DELAY_MS", "3000");
    extraEnv.insert("SLOW_SCHEMA_FOR_MS", "30000");
    QElapsedTimer clock;
    clock.start();
    const RunResult r = run({}, true, 180000);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GE(clock.elapsed(), 12000) << "four list checks, 3 s each";
    for (const QString& line : r.pages) EXPECT_FALSE(line.startsWith("box-")) << line.toStdString();
    EXPECT_EQ(r.pages.value(r.pages.size() - 1), "exit\ttray") << r.pages.join("\n").toStdString();
    EXPECT_FALSE(r.log.contains("no verdict")) << r.log.toStdString();
    for (const char* name : {"player", "kiosk", "logger"})
        EXPECT_TRUE(r.log.contains(QStringLiteral("Application Name %1 Application Monitoring Status : true").arg(name)))
            << name;
    EXPECT_FALSE(shotText("appmonitor").isEmpty());
    EXPECT_FALSE(shotText("appmonitor").contains("To start monitoring, click on Add"));
    EXPECT_FALSE(shotText("appmonitor-servers").isEmpty());
    EXPECT_FALSE(shotText("appmonitor-servers").contains("To start monitoring, click on Add"));
}

// A helper that never greets: the start's first check waits its answer
// time (20 s) for it, then no other file is checked and no other helper
// waited for: the box once, status 1, well within two answer times.
TEST_F(PanelappRun, AHelperThatNeverGreetsGivesTheBoxOnceWithinOneBound) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    storedLists();
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    QFile helper(libs + "/boardschema-check");
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write("#!/bin/sh\nexec sleep 600\n");
    helper.close();
    ASSERT_TRUE(helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    QElapsedTimer clock;
    clock.start();
    const RunResult r = run({}, true, 180000);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tSettings Cannot Be Checked\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("(boardschema-check gave no answer within 20000 ms)")) << r.pages[0].toStdString();
    EXPECT_EQ(r.log.count("Schema check failed"), 0) << "no check was sent to it";
    EXPECT_EQ(r.log.count("settings cannot be checked:"), 1);
    EXPECT_GE(took, 19000);
    EXPECT_LT(took, 40000) << "one bound, not one per file";
}

// A list the store will not read (its owner, its mode) or read but not
// save (its template others may write) takes away only itself: the panel
// starts, status 0, every page is shown, the list's tab names the file, the
// cause and the fix, the other list is shown, and the file is left as it is.
// The service runs beside it, as on a board.
TEST_F(PanelappRun, AListTheStoreWillNotReadIsLeftOutAloneAndThePanelStarts) {
    const std::string folder = logger::logFolder().toStdString() + "/../";
    const struct {
        const char* what;
        std::string file;
        uid_t owner;
        mode_t mode;
        const char* note;
        bool torn = false;     // its first half only
        bool servers = false;  // the server list's tab, the application list the other
    } cases[] = {
        {"a list of another user", "WatchDogTimer.data.xml", 1234, 0644,
         "Not read: %1 belongs to uid 1234, not to root or this program's user (uid 0)."},
        // An editor or an umask of 002 leaves a list so.
        {"a list its group may write", "WatchDogTimer.data.xml", ::getuid(), 0664,
         "Not read: %1 has mode 0664: users other than its owner may write it"},
        {"a template its group may write", "WatchDogApplicationXMLFormat.xml", ::getuid(), 0664,
         "Not savable: %1 has mode 0664: users other than its owner may write it"},
        {"a torn template", "WatchDogApplicationXMLFormat.xml", ::getuid(), 0644,
         "Not savable: %1 does not pass its schema (the list's entry template)", true},
        {"a server list its group may write", "ServerMontoringDataFile.xml", ::getuid(), 0660,
         "Not read: %1 has mode 0660: users other than its owner may write it", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
        withService();
        capabilities(true, true);
        storedLists();
        const std::optional<std::string> real = board->map(folder + c.file);
        ASSERT_TRUE(real);
        ASSERT_EQ(::chown(real->c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(real->c_str(), c.mode), 0);
        if (c.torn) {
            const std::string whole = board->readFile(folder + c.file).value_or("");
            board->writeFile(folder + c.file, whole.substr(0, whole.size() / 2));
        }
        const std::string list = c.servers ? "ServerMontoringDataFile.xml" : "WatchDogTimer.data.xml";
        const std::string before = board->readFile(folder + list).value_or("");
        const std::string fileBefore = board->readFile(folder + c.file).value_or("");
        QDir(tmp.path() + "/shots").removeRecursively();
        const QString logs = QString::fromStdString(board->root()) + logger::logFolder();
        // The daemons' logs too: each start is waited for in its log, where
        // the case before's would answer at once.
        for (const QString& f : QDir(logs).entryList({"*.txt"}, QDir::Files)) QFile::remove(logs + "/" + f);
        board->remove("/var/log/brivanta/log.txt");
        const RunResult r = run({}, true, 300000);
        EXPECT_EQ(r.exitCode, 0);
        for (const QString& line : r.pages) EXPECT_FALSE(line.startsWith("box-")) << line.toStdString();
        // The walk ended by itself, each picture taken when its page was ready.
        EXPECT_EQ(r.pages.value(r.pages.size() - 1), "exit\ttray") << r.pages.join("\n").toStdString();
        for (const QString& line : r.pages) EXPECT_FALSE(line.contains("\twait timed out")) << line.toStdString();
        // Every page, the board's too.
        ASSERT_FALSE(r.pages.isEmpty());
        for (const char* key : {"hwinfo", "watchdog", "appmonitor", "failover"})
            EXPECT_TRUE(r.pages[0].split('\t').value(3).split(',').contains(key)) << key;
        const QString path = QString::fromStdString(logger::logFolder().toStdString() + "/../" + c.file);
        const QString note = QString::fromLatin1(c.note).arg(QDir::cleanPath(path));
        const QString tab = shotText(c.servers ? "appmonitor-servers" : "appmonitor");
        EXPECT_TRUE(tab.contains(note)) << tab.toStdString();
        EXPECT_TRUE(tab.contains(", then start panelapp again.")) << tab.toStdString();
        EXPECT_FALSE(tab.contains("reinstall", Qt::CaseInsensitive)) << tab.toStdString();
        EXPECT_FALSE(tab.contains("To start monitoring, click on Add")) << tab.toStdString();
        EXPECT_TRUE(r.log.contains(note)) << "the log says it too";
        // The application list read (if only not savable) is watched; one not
        // read is not.
        EXPECT_EQ(r.log.contains("Application Name player Application Monitoring Status : true"),
                  c.servers || QString(c.note).startsWith("Not savable"));
        // The other list is read and shown.
        const QString other = shotText(c.servers ? "appmonitor" : "appmonitor-servers");
        EXPECT_FALSE(other.isEmpty());
        EXPECT_FALSE(other.contains("To start monitoring, click on Add")) << other.toStdString();
        EXPECT_EQ(board->readFile(folder + list).value_or(""), before);
        EXPECT_EQ(board->readFile(folder + c.file).value_or(""), fileBefore);
        // The page's picture, kept beside the build to be looked at.
        EXPECT_EQ(picture("appmonitor").size(), QSize(1280, 720));
        const QString kept = QStringLiteral("%1/panelapp-%2.png").arg(BOARD_BUILD_DIR, QString(c.what).replace(' ', '-'));
        QFile::remove(kept);
        QFile::copy(tmp.path() + "/shots/appmonitor.png", kept);
        ASSERT_EQ(::chown(real->c_str(), ::getuid(), ::getgid()), 0);
        ASSERT_EQ(::chmod(real->c_str(), 0644), 0);
    }
}

// A start that ends with the box (a check without a verdict: here the
// application list's, never answered) touches no file after it: a server
// list missing then is not put back, and no reboot is asked a minute after
// the operator was told the settings cannot be checked.
TEST_F(PanelappRun, AStartEndingInTheBoxRestoresNothingAfterTheUncheckedList) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    storedLists();
    const std::string folder = logger::logFolder().toStdString() + "/../";
    board->remove(folder + "ServerMontoringDataFile.xml");
    board->remove(folder + "ServerMontoringDataFile.xml.copy");
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    ASSERT_TRUE(QFile::link(SLOW_SCHEMA_HELPER, libs + "/boardschema-check"));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    extraEnv.insert("SLOW_SCHEMA_MATCH", "WatchDogTimer-data");
    extraEnv.insert("SLOW_SCHEMA_DELAY_MS", "60000");
    extraEnv.insert("SLOW_SCHEMA_FOR_MS", "120000");
    const RunResult r = run({}, true, 180000);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tSettings Cannot Be Checked\t")) << r.pages[0].toStdString();
    EXPECT_FALSE(board->readFile(folder + "ServerMontoringDataFile.xml")) << "put back in a start that ended";
    QFile tools(QString::fromStdString(board->root()) + "/.emu/tools.log");
    const QString calls = tools.open(QIODevice::ReadOnly) ? QString::fromUtf8(tools.readAll()) : QString();
    EXPECT_FALSE(calls.contains(QRegularExpression("^\"([^\"]*/)?shutdown\"", QRegularExpression::MultilineOption)))
        << calls.toStdString();
}

// Every check answered 4 s late (a slow, busy board): each is waited for,
// however long the start takes in all, and the panel starts (status 0, no
// box). Before, the start's checks shared one bound of 20 s and the box came
// at the fifth check.
TEST_F(PanelappRun, EveryCheckAnsweredLateStartsThePanel) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    withService();
    capabilities(true, true);
    storedLists();
    const std::string folder = logger::logFolder().toStdString() + "/../";
    board->writeFile(folder + "KybState.settings.xml",
                     "<KybConfigurationSetting CurrentKybDisplayState=\"0\" CurrentKybState=\"0\" ConfigStatus=\"0\"/>\n");
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    ASSERT_TRUE(QFile::link(SLOW_SCHEMA_HELPER, libs + "/boardschema-check"));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    extraEnv.insert("SLOW_SCHEMA_MATCH", "definition");
    extraEnv.insert("SLOW_SCHEMA_DELAY_MS", "4000");
    extraEnv.insert("SLOW_SCHEMA_FOR_MS", "120000");
    QElapsedTimer clock;
    clock.start();
    const RunResult r = run({}, true, 240000);
    EXPECT_EQ(r.exitCode, 0);
    for (const QString& line : r.pages) EXPECT_FALSE(line.startsWith("box-")) << line.toStdString();
    EXPECT_EQ(r.pages.value(r.pages.size() - 1), "exit\ttray") << r.pages.join("\n").toStdString();
    EXPECT_EQ(r.log.count("settings cannot be checked:"), 0);
    EXPECT_GE(clock.elapsed(), 24000) << "six checks or more, 4 s each, were waited for";
}

// A helper that answers five checks and never the sixth: the box comes an
// answer time (20 s) after its last answer, names the failure and says
// where the log is; status 1.
TEST_F(PanelappRun, AHelperThatStopsAnsweringGivesTheBoxWithinItsAnswerTime) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    storedLists();
    const std::string folder = logger::logFolder().toStdString() + "/../";
    board->writeFile(
        folder + "KybState.settings.xml",
        "<KybConfigurationSetting CurrentKybDisplayState=\"0\" CurrentKybState=\"0\" ConfigStatus=\"0\"/>\n");
    const QString libs = tmp.path() + "/helpers";
    ASSERT_TRUE(QDir().mkpath(libs));
    ASSERT_TRUE(QFile::link(SLOW_SCHEMA_HELPER, libs + "/boardschema-check"));
    extraEnv.insert("LD_LIBRARY_PATH", libs);
    extraEnv.insert("SLOW_SCHEMA_HANG_AT", "6");
    QElapsedTimer clock;
    clock.start();
    const RunResult r = run({}, true, 180000);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tSettings Cannot Be Checked\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("(boardschema-check gave no answer within 20000 ms)")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains(QStringLiteral("the log in %1").arg(logger::logFolder())))
        << r.pages[0].toStdString();
    EXPECT_EQ(r.log.count("settings cannot be checked:"), 1);
    EXPECT_GE(took, 19000) << "the answer was waited for";
    EXPECT_LT(took, 60000) << "one answer time, not one a file";
}

// A first start, no application list yet: it is decided (missing: its
// default put back), so the page shows it empty and the start goes on.
TEST_F(PanelappRun, AFirstStartWithoutAListShowsItsEmptyPage) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(true, true);
    const std::string list = logger::logFolder().toStdString() + "/../WatchDogTimer.data.xml";
    board->remove(list);
    board->remove(list + ".copy");
    withService();
    const RunResult r = run({}, true, 180000);
    EXPECT_EQ(r.exitCode, 0);
    for (const QString& line : r.pages) EXPECT_FALSE(line.startsWith("box-")) << line.toStdString();
    EXPECT_EQ(r.pages.value(r.pages.size() - 1), "exit\ttray") << r.pages.join("\n").toStdString();
    EXPECT_TRUE(shotText("appmonitor").contains("To start monitoring, click on Add")) << shotText("appmonitor").toStdString();
    EXPECT_TRUE(board->readFile(list)) << "its default put back";
}

// The service wrote "not capable" because its model check could not reach
// the bridge: panelapp says so instead of calling the board unsupported.
TEST_F(PanelappRun, WithoutTheBridgeTheServiceUnreachableBoxThenExitOne) {
    panelapp::emulated::placeProgramFolder(*board, ::getuid(), ::getgid());
    capabilities(false, false);
    const RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.pages[0].startsWith("box-1\tBoard Service Unreachable\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("The board service cannot be reached")) << r.pages[0].toStdString();
    EXPECT_FALSE(r.pages[0].contains("not supported"));
    EXPECT_TRUE(r.log.contains("board service cannot be reached: the board API library did not register"))
        << r.log.toStdString();
    EXPECT_FALSE(r.log.contains("TriggerCleanup"));
}

}  // namespace

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Columns of `area` in which a line of `colour` is drawn over the chart's
// background (#262626): a pixel of at least half the colour, antialiased
// edges included, in the colour's own hue (grey axes and text are not) to
// within `off` (more where the line lies over others).
int curveColumns(const QImage& image, const QRect& area, const QColor& colour, double off) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    constexpr double kBackground = 38;
    const double c[3] = {colour.red() - kBackground, colour.green() - kBackground, colour.blue() - kBackground};
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    int columns = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb p = rgb.pixel(x, y);
            const double d[3] = {qRed(p) - kBackground, qGreen(p) - kBackground, qBlue(p) - kBackground};
            const double alpha = (d[0] * c[0] + d[1] * c[1] + d[2] * c[2]) / cc;
            double away = 0;
            for (int k = 0; k < 3; ++k) away += (d[k] - alpha * c[k]) * (d[k] - alpha * c[k]);
            if (alpha >= 0.45 && alpha <= 1.1 && away <= off * off) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// A hardware information picture (`name`.png and its texts `name`.txt in
// `shots`): each tile's line is drawn across the chart, apart from a line
// that a later one (drawn over it) covers with the same value to a pixel.
void expectCurves(const QString& shots, const QString& name, const QString& unit) {
    static const QColor kLines[] = {{65, 203, 173}, {177, 127, 216}, {122, 218, 47}, {104, 149, 236}, {150, 170, 174}};
    QFile text(shots + "/" + name + ".txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << name.toStdString();
    const QStringList lines = QString::fromUtf8(text.readAll()).split('\n', Qt::SkipEmptyParts);
    QList<double> values;  // the tiles': name, value, unit
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        bool ok = false;
        const double value = lines[i + 1].toDouble(&ok);
        if (ok && lines[i + 2] == unit) values << value;
    }
    ASSERT_FALSE(values.isEmpty()) << name.toStdString();
    ASSERT_LE(values.size(), 5);
    const QImage picture(shots + "/" + name + ".png");
    ASSERT_EQ(picture.size(), QSize(1280, 720)) << name.toStdString();
    // Inside the chart: right of the value axis's labels, above the time axis.
    const QRect plot(200, 395, 990, 240);
    const double top = std::max(100.0, *std::max_element(values.begin(), values.end()) + 10);
    auto near = [&](qsizetype a, qsizetype b) { return std::abs(values[a] - values[b]) <= top / 100; };
    for (qsizetype line = 0; line < values.size(); ++line) {
        bool covered = false, covers = false;
        for (qsizetype later = line + 1; later < values.size(); ++later) covered = covered || near(line, later);
        for (qsizetype earlier = 0; earlier < line; ++earlier) covers = covers || near(line, earlier);
        if (covered) continue;
        EXPECT_GT(curveColumns(picture, plot, kLines[line], covers ? 40 : 6), plot.width() * 8 / 10)
            << name.toStdString() << ": line " << line + 1 << " (" << values[line] << " " << unit.toStdString()
            << ") is not drawn across the chart";
    }
}

// The run's own step (scripts/panelapp-demo.sh on this build), checked from
// what it leaves: pictures, pages.txt, the board's log, watchdog and tools.
TEST(PanelappEndToEnd, AsInTheRun) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a virtual X server";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(PANELAPP_DEMO, {BOARD_BUILD_DIR});
    ASSERT_TRUE(p.waitForFinished(240000));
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
    // and with its server tab, the hardware information page with its fan
    // and voltage tabs, the failover page's views as the run's wizard-link
    // client brings them up.
    QStringList pictures;
    for (const QString& key : shown) {
        pictures << key;
        if (key == "appmonitor") pictures << "appmonitor-legend" << "appmonitor-servers";
        if (key == "hwinfo") pictures << "hwinfo-fan" << "hwinfo-voltage";
        if (key == "failover") pictures << "failover-configuration" << "failover-display";
    }
    pictures << "diagnostic" << "diagnostic-edid";
    EXPECT_EQ(names, pictures + QStringList{"exit"});
    for (const QString& name : pictures)
        EXPECT_EQ(QImage(shots + "/" + name + ".png").size(), QSize(1280, 720)) << name.toStdString();
    for (const QString& line : lines) EXPECT_FALSE(line.contains("wait timed out")) << line.toStdString();
    if (shown.contains("hwinfo")) {
        expectCurves(shots, "hwinfo", "℃");
        expectCurves(shots, "hwinfo-fan", "RPM");
        expectCurves(shots, "hwinfo-voltage", "V");
    }
    if (shown.contains("appmonitor")) {
        EXPECT_NE(QImage(shots + "/appmonitor-legend.png"), QImage(shots + "/appmonitor.png"));
        EXPECT_NE(QImage(shots + "/appmonitor-servers.png"), QImage(shots + "/appmonitor-legend.png"));
    }
    if (shown.contains("failover")) {
        EXPECT_TRUE(out.contains("the wizard-link client (sent state 8, sent port operation 1, sent pair table, sent "
                                 "state 9, sent state 6, sent state 10) exited with status 0"))
            << out.toStdString();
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
    // Before it the tray's exit; the service's heartbeat lists may still
    // reach the failover page in between.
    qsizetype exitLine = logLines.size() - 2;
    while (exitLine > 0 && logLines[exitLine].contains("kyblist or configuration list is empty")) --exitLine;
    EXPECT_TRUE(logLines[exitLine].contains("exit button pressed on systray menu")) << logLines[exitLine].toStdString();

    // The service kept the watchdog running; panelapp's exit turned it off.
    EXPECT_TRUE(out.contains("guardservice started")) << out.toStdString();
    EXPECT_TRUE(out.contains("the board's watchdog before panelapp: running"));
    EXPECT_TRUE(out.contains("the board's watchdog after panelapp's exit: stopped"));
    // No reboot asked (the power schedule page's reads name its timer units).
    const QRegularExpression shutdownCall("^\"([^\"]*/)?shutdown\"", QRegularExpression::MultilineOption);
    EXPECT_FALSE(readAll(build + "/demo-panelapp/.emu/tools.log").contains(shutdownCall));
}

// Lines of a file, in order.
QStringList linesOf(const QString& path) { return readAll(path).split('\n', Qt::SkipEmptyParts); }

// Whether `run` appears in `lines` as consecutive lines.
bool holdsRun(const QStringList& lines, const QStringList& run) {
    for (int i = 0; i + run.size() <= lines.size(); ++i)
        if (lines.mid(i, run.size()) == run) return true;
    return false;
}

// Pixels of exactly that colour.
int pixelsOf(const QImage& image, const QColor& color) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) n += (line[x] & 0xFFFFFF) == (color.rgb() & 0xFFFFFF);
    }
    return n;
}

// The run's second board, a product-class-2 EC board (KBE-16A): the board
// pages' entries show, and the hardware information page reads the board's
// sensors through boardlinkd (readings are the emulated chip's own: 31.111,
// 33.333 and 34.444 degrees, the 3.3 V and 5 V rails at 3.31 and 5.04 V,
// fans at their curve's duty);
// the fan page shows the firmware's mode and its curves, and the I2C,
// USB power, buzzer, watchdog, power schedule and GPIO pages show the board
// as it is.
TEST(PanelappEndToEnd, ClassTwoBoardShowsItsBoardPages) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a virtual X server";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(PANELAPP_DEMO, {BOARD_BUILD_DIR, "model-16"});
    ASSERT_TRUE(p.waitForFinished(240000));  // bounded, not judged
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("panelapp exited with status 0")) << out.toStdString();
    EXPECT_TRUE(out.contains("the wizard-link client: no failover page on this board, stopped")) << out.toStdString();
    EXPECT_TRUE(out.contains("strict-mode violations: none")) << out.toStdString();

    const QString shots = QString(BOARD_BUILD_DIR) + "/panelapp-screenshots-model-16";
    const QStringList pages = linesOf(shots + "/pages.txt");
    ASSERT_GE(pages.size(), 3) << out.toStdString();
    // No failover page on this board: the diagnostic page, opened only from
    // it, is not photographed (nor its EDID view), and nothing waits out its
    // limit.
    for (const QString& line : pages) {
        EXPECT_FALSE(line.startsWith("diagnostic")) << line.toStdString();
        EXPECT_FALSE(line.contains("wait timed out")) << line.toStdString();
    }
    const QStringList first = pages[0].split('\t');
    ASSERT_EQ(first.size(), 4) << pages[0].toStdString();
    EXPECT_EQ(first.mid(0, 3), (QStringList{"hwinfo", "Hardware Information", "1280x720+0+0"}));
    const QStringList shown = first[3].split(',');
    for (const char* key : {"hwinfo", "fancontrol", "gpiocontrol", "i2ccontrol", "usbswitch", "buzzer"})
        EXPECT_TRUE(shown.contains(key)) << key;
    EXPECT_TRUE(pages[1].startsWith("hwinfo-fan\tHardware Information\t")) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].startsWith("hwinfo-voltage\tHardware Information\t")) << pages[2].toStdString();

    const QStringList temperature = linesOf(shots + "/hwinfo.txt");
    for (const char* text : {"Temperature", "Fan Speed", "Voltage", "Real-time data", "Filter (3/7)", "(℃)"})
        EXPECT_TRUE(temperature.contains(QString(text))) << text;
    EXPECT_TRUE(holdsRun(temperature, {"CPU", "31", "℃", "Mother Board", "33", "℃", "MEMORY", "34", "℃"}))
        << temperature.join('|').toStdString();
    EXPECT_TRUE(holdsRun(temperature, {"CPU", "Mother Board", "MEMORY"}));  // the legend
    const QStringList fan = linesOf(shots + "/hwinfo-fan.txt");
    EXPECT_TRUE(fan.contains("Filter (2/2)"));
    EXPECT_TRUE(holdsRun(fan, {"CPU FAN", "1000", "RPM", "SYS FAN 1", "1000", "RPM"})) << fan.join('|').toStdString();
    const QStringList voltage = linesOf(shots + "/hwinfo-voltage.txt");
    EXPECT_TRUE(voltage.contains("Filter (2/5)"));
    EXPECT_TRUE(holdsRun(voltage, {"3V", "3.31", "V", "5V", "5.04", "V"})) << voltage.join('|').toStdString();

    // The picture: three tiles and legend entries in the colours of lines
    // 1 to 3 on the page's dark panels, and no fourth line.
    const QImage picture(shots + "/hwinfo.png");
    ASSERT_EQ(picture.size(), QSize(1280, 720));
    EXPECT_GT(pixelsOf(picture, QColor(38, 38, 38)), 100000);
    for (const QColor& line : {QColor(65, 203, 173), QColor(177, 127, 216), QColor(122, 218, 47)})
        EXPECT_GT(pixelsOf(picture, line), 200) << line.name().toStdString();
    EXPECT_EQ(pixelsOf(picture, QColor(104, 149, 236)), 0);
    // And the chart's curves, in all three tabs.
    expectCurves(shots, "hwinfo", "℃");
    expectCurves(shots, "hwinfo-fan", "RPM");
    expectCurves(shots, "hwinfo-voltage", "V");

    // The fan page: the board's mode (normal: "Standard") in the box, a tab
    // per fan position, and the first fan's curve as four painted rows:
    // the header's light line over row 1, a dark line under rows 1 to 3,
    // and the read-only input fields, grey.
    const QStringList fanPage = linesOf(shots + "/fancontrol.txt");
    EXPECT_TRUE(holdsRun(fanPage, {"Fan Setting", "Standard"})) << fanPage.join('|').toStdString();
    EXPECT_TRUE(holdsRun(fanPage, {"System Fan", "CPU Fan", "System 01 Fan", "System 02 Fan", "System 03 Fan"}))
        << fanPage.join('|').toStdString();
    for (const char* text : {"Trigger Setting", "*Switch to manual mode to adjust values below",
                             "Load Values From ...", "Reset", "Apply"})
        EXPECT_TRUE(fanPage.contains(QString(text))) << text;
    const QImage fanShot(shots + "/fancontrol.png");
    ASSERT_EQ(fanShot.size(), QSize(1280, 720));
    EXPECT_GT(pixelsOf(fanShot, QColor(160, 160, 160)), 1000);
    EXPECT_GT(pixelsOf(fanShot, QColor(102, 102, 102)), 3000);
    // Right of the point numbers, below the header: beside the lines, the
    // eight fields' borders and values.
    EXPECT_GT(pixelsOf(fanShot.copy(800, 370, 440, 240), QColor(102, 102, 102)), 2500);

    // The I2C page at its start: the texts in order, Read chosen (its half
    // filled blue, Write's outlined), the read data area, Clear blue and
    // Apply disabled (grey outline) until an address is typed.
    const QStringList i2c = linesOf(shots + "/i2ccontrol.txt");
    EXPECT_TRUE(holdsRun(i2c, {"Address", "0x08 ~ 0x77", "Command / offset", "0 ~ 255", "Read / Write", "Read", "Write",
                               "# of Byte", "1 ~ 255", "Read data", "*Please split data by space", "Clear", "Apply"}))
        << i2c.join('|').toStdString();
    const QImage i2cShot(shots + "/i2ccontrol.png");
    ASSERT_EQ(i2cShot.size(), QSize(1280, 720));
    const QColor blue(0x00, 0x6C, 0xE1), grey(0x66, 0x66, 0x66);
    EXPECT_GT(pixelsOf(i2cShot.copy(682, 175, 130, 32), blue), 3000);
    EXPECT_EQ(pixelsOf(i2cShot.copy(812, 175, 130, 32), blue), 0);
    EXPECT_GT(pixelsOf(i2cShot.copy(84, 290, 1156, 340), QColor(0x26, 0x26, 0x26)), 370000);
    // The buttons keep the other pages' margin above the window's bottom.
    EXPECT_GT(pixelsOf(i2cShot.copy(900, 666, 160, 32), blue), 3000);
    EXPECT_EQ(pixelsOf(i2cShot.copy(1080, 666, 160, 32), blue), 0);
    EXPECT_GT(pixelsOf(i2cShot.copy(1080, 666, 160, 32), grey), 200);
    EXPECT_EQ(pixelsOf(i2cShot.copy(84, 700, 1156, 20), blue), 0);

    // The USB power page: the board's four switched ports (USB1..USB4, all
    // powered) as four rows, each with a filled switch, lines under the
    // header and under each row, and nothing below.
    EXPECT_FALSE(pages.filter("usbswitch\tUSB Power Switch\t").isEmpty());
    const QImage usbShot(shots + "/usbswitch.png");
    ASSERT_EQ(usbShot.size(), QSize(1280, 720));
    for (int row = 0; row < 4; ++row)
        EXPECT_GT(pixelsOf(usbShot.copy(1150, 188 + 60 * row, 60, 60), blue), 400) << "row " << row;
    EXPECT_EQ(pixelsOf(usbShot.copy(84, 430, 1156, 290), blue), 0);
    EXPECT_GT(pixelsOf(usbShot, grey), 5 * 1100);

    // The buzzer page: both rows at their lower ends, Reset outlined and
    // Test filled.
    const QStringList buzzer = linesOf(shots + "/buzzer.txt");
    EXPECT_TRUE(holdsRun(buzzer, {"Frequency (Hz)", "37", "32767", "Duration (ms)", "1000", "30000", "Reset", "Test"}))
        << buzzer.join('|').toStdString();
    const QImage buzzerShot(shots + "/buzzer.png");
    ASSERT_EQ(buzzerShot.size(), QSize(1280, 720));
    EXPECT_GT(pixelsOf(buzzerShot.copy(84, 225, 1156, 30), QColor(0xCC, 0xCC, 0xCC)), 2500);
    EXPECT_LT(pixelsOf(buzzerShot.copy(900, 325, 160, 30), blue), 100);
    EXPECT_GT(pixelsOf(buzzerShot.copy(1080, 325, 160, 30), blue), 3000);

    // The watchdog page on this board: the row off at 255 in 30..255, its
    // slider and value box disabled, and no blue in its switch.
    const QStringList watchdog = linesOf(shots + "/watchdog.txt");
    EXPECT_TRUE(holdsRun(watchdog, {"Watchdog Setting",
                                    "If the system crashes or runs abnormally, it will automatically restart after a "
                                    "timeout.",
                                    "Watchdog Timer", "30", "255"}))
        << watchdog.join('|').toStdString();
    const QImage watchdogShot(shots + "/watchdog.png");
    ASSERT_EQ(watchdogShot.size(), QSize(1280, 720));
    EXPECT_EQ(pixelsOf(watchdogShot.copy(84, 60, 1196, 660), blue), 0) << "switched off";
    EXPECT_GT(pixelsOf(watchdogShot.copy(238, 188, 44, 24), QColor(0xF5, 0xF5, 0xF5)), 50) << "its knob";
    EXPECT_GT(pixelsOf(watchdogShot.copy(592, 268, 90, 32), grey), 150) << "the value box, disabled";

    // The power schedule page: the board's stored week read (nothing stored
    // on this board: every day off), seven painted rows under the header's
    // light line, each with its two switched-off time cells (grey fields and
    // event boxes), and the buttons.
    EXPECT_TRUE(shown.contains("pwschdule"));
    EXPECT_FALSE(pages.filter("pwschdule\tPower Scheduling\t").isEmpty());
    const QStringList schedulePage = linesOf(shots + "/pwschdule.txt");
    EXPECT_TRUE(holdsRun(schedulePage, {"Reset", "Apply"})) << schedulePage.join('|').toStdString();
    EXPECT_FALSE(schedulePage.contains("Failed to read the stored schedule."));
    const QImage scheduleShot(shots + "/pwschdule.png");
    ASSERT_EQ(scheduleShot.size(), QSize(1280, 720));
    EXPECT_GT(pixelsOf(scheduleShot, QColor(160, 160, 160)), 1000);
    EXPECT_GT(pixelsOf(scheduleShot, QColor(102, 102, 102)), 10000);

    // The GPIO page: the DIO header's eight pins, four fixed outputs and
    // four fixed inputs, a row each with its two switches; only the outputs'
    // level switches are enabled (filled blue where selected), the rest grey.
    const QStringList gpio = linesOf(shots + "/gpiocontrol.txt");
    EXPECT_TRUE(gpio.contains("GPIO / DIO Control")) << gpio.join('|').toStdString();
    EXPECT_TRUE(gpio.contains("Current setting: 8 Pins (4 IN / 4 OUT)")) << gpio.join('|').toStdString();
    EXPECT_EQ(gpio.count("IN"), 8);
    EXPECT_EQ(gpio.count("High"), 8);
    const QImage gpioShot(shots + "/gpiocontrol.png");
    ASSERT_EQ(gpioShot.size(), QSize(1280, 720));
    EXPECT_GT(pixelsOf(gpioShot, blue), 4 * 1000) << "four enabled level switches";
    EXPECT_GT(pixelsOf(gpioShot, grey), 12 * 1000) << "twelve disabled switches and the row lines";
}

}  // namespace
