// panelapp itself under a virtual X server, on an emulated board inside
// boardemu-nsrun (its loopback ports are fixed): the screenshot walk saves
// and answers every box, so each start ends by itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/logger.h"
#include "emu/profiles.h"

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BOARDEMU_TREE", QString::fromStdString(board->root()));
        env.insert("TMPDIR", tmp.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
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
    QImage picture(const QString& name) { return QImage(tmp.path() + "/shots/" + name + ".png"); }

    QTemporaryDir tmp;
    std::optional<emu::Board> board;
};

TEST_F(PanelappRun, SecondStartSavesItsBoxAndReturnsOne) {
    QLockFile first(tmp.path() + "/MyApplication.lock");  // the running instance's
    ASSERT_TRUE(first.tryLock());
    const RunResult r = run();
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.pages.size(), 1) << r.pages.join("\n").toStdString();
    EXPECT_TRUE(r.pages[0].startsWith("box-1\t\t")) << r.pages[0].toStdString();
    EXPECT_TRUE(r.pages[0].contains("You already have this app running.\\r\\nOnly one instance is allowed."));
    EXPECT_FALSE(picture("box-1").isNull());
    EXPECT_TRUE(r.log.isEmpty());  // nothing is logged before the lock
}

TEST_F(PanelappRun, UnsupportedPlatformBoxThenExitZeroWithoutWindowOrWatchdogOff) {
    // No dependency settings on the board: the platform reads as not capable.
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
