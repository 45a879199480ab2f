// The program's real ends: pairingtool as main() runs it (no replaced
// hook), its window up, ended by the close button, the tray's Exit or
// SIGTERM. Each ends through main()'s end: the event loop quits, the
// discovery listener stops and the log closes before the statics go, and
// the sanitizers find nothing on the way out.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <filesystem>

#include "window_test_support.h"
#include "wizard_test_support.h"

namespace {

class ProgramExit : public WindowBoardTest {
protected:
    // The program's log: the one file of the log folder under the data home.
    QString logText() const {
        const QDir logs(QString::fromStdString(folder) + QStringLiteral("/logs"));
        const QStringList files = logs.entryList({QStringLiteral("pairingtool_Log_*.txt")}, QDir::Files);
        if (files.size() != 1) return QStringLiteral("log files: ") + files.join(' ');
        QFile f(logs.filePath(files.front()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Runs the program ended `way`; its log, or nothing when it failed.
    void runEndedBy(const char* way, int patienceMs, QString& log) {
        std::filesystem::remove_all(folder + "/logs");
        const std::string tmp = root + "/tmp";
        std::filesystem::create_directories(tmp);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(tmp));  // the single-copy lock
        program.setProcessEnvironment(env);
        program.start(QString::fromUtf8(PAIRINGTOOL_EXIT_CHECK), {QString::fromLatin1(way)});
        ASSERT_TRUE(program.waitForStarted(30000));
        const bool finished = program.waitForFinished(patienceMs);
        if (!finished) program.kill(), program.waitForFinished(10000);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        log = logText();
        ASSERT_TRUE(finished) << "still running after " << patienceMs << " ms: " << log.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("Sanitizer")) || err.contains(QStringLiteral("runtime error")))
            << err.toStdString();
        EXPECT_TRUE(log.endsWith(QStringLiteral(":: Config Tool closed\n"))) << log.toStdString();
    }
};

TEST_F(ProgramExit, EveryWayOutEndsThroughMainsEnd) {
    ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
    struct Way {
        const char* name;
        const char* line;  // what the log says of the way out
    };
    const Way ways[] = {
        {"close", "exit button pressed from systray menu"},
        {"tray", "exit button pressed from systray menu"},
        {"signal", "Signal 15: the program ends"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QString log;
        ASSERT_NO_FATAL_FAILURE(runEndedBy(way.name, 120000, log));
        // The way out, then the listener's stop, and the end as the last line.
        const qsizetype out = log.indexOf(QString::fromLatin1(way.line));
        const qsizetype stopped = log.lastIndexOf(QStringLiteral("After deleteing mulitcastSenderThread"));
        EXPECT_GE(out, 0) << log.toStdString();
        EXPECT_GT(stopped, out) << log.toStdString();
    }
}

// A log-out half a second after Close, while Close waits for a device that
// reboots out of persistent display for 90 s: the signal ends the wait,
// and the log names the device left without it.
TEST_F(ProgramExit, ASignalDuringClosesWaitEndsIt) {
    ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
    QString log;
    // Well under the device's reboot, which the old wait sat out.
    ASSERT_NO_FATAL_FAILURE(runEndedBy("close-then-signal", 45000, log));
    const qsizetype waits = log.indexOf(QStringLiteral("Close Button Pressed"));
    const qsizetype signal = log.indexOf(QStringLiteral("Signal 15: the program ends"));
    const qsizetype left =
        log.indexOf(QStringLiteral("the program ends, KYB(127.0.0.5) stay without Persistent Display Emulation"));
    EXPECT_GE(waits, 0) << log.toStdString();
    EXPECT_GT(signal, waits) << log.toStdString();
    EXPECT_GT(left, signal) << log.toStdString();
}

}  // namespace
