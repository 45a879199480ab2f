// The schema checks in the helper process (boardschema-check), as panelapp
// runs them: the same verdicts as in the process, nothing of xerces-c mapped
// in the program, a helper that ends or hangs is no pass, and the lookup of
// the helper beside the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "board_fixture.h"
#include "common/schema_check.h"
#include "common/schema_helper_process.h"
#include "schema_test_support.h"

namespace {

using common::SchemaVerdict;

using schematest::kSchema;

bool mapped(const char* name) {
    QFile maps("/proc/self/maps");
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains(name);
}

bool processGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

class SchemaHelper : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().writeFile("/etc/check/r.xsd", kSchema);
        common::checkSchemasInHelperProcess();
    }
    void TearDown() override {
        common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
        common::checkSchemasInThisProcess();
        BoardTest::TearDown();
    }
    SchemaVerdict check(const QByteArray& document, const char* schema = "/etc/check/r.xsd") {
        return common::checkAgainstSchema(QString::fromUtf8(schema), document);
    }
};

// The helper judges as the library does, a document larger than the socket
// holds at once included, while the program maps nothing of xerces-c or of
// the TLS libraries in its chain.
TEST_F(SchemaHelper, JudgesAsTheLibraryDoesWithNothingOfXercesMapped) {
    // Open without close-on-exec while the helper starts: it must not keep it.
    const int leaky = ::open("/proc/self/exe", O_RDONLY);
    ASSERT_GE(leaky, 0);
    common::preloadSchemaLibrary();
    ::close(leaky);
    const QByteArray large = "<R A=\"5\"/><!--" + QByteArray(4 << 20, 'x') + "-->";
    struct Case {
        QByteArray document;
        const char* schema;
        SchemaVerdict expected;
    };
    const Case cases[] = {
        {"<R A=\"5\"/>", "/etc/check/r.xsd", SchemaVerdict::Valid},
        {"<R A=\"five\"/>", "/etc/check/r.xsd", SchemaVerdict::Invalid},
        {"<S/>", "/etc/check/r.xsd", SchemaVerdict::Invalid},
        {"not xml at all", "/etc/check/r.xsd", SchemaVerdict::Invalid},
        {"", "/etc/check/r.xsd", SchemaVerdict::Invalid},
        {large, "/etc/check/r.xsd", SchemaVerdict::Valid},
        {"<R A=\"5\"/>", "/etc/check/missing.xsd", SchemaVerdict::Unavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document.left(40).toStdString());
        EXPECT_EQ(check(c.document, c.schema), c.expected);
    }
    EXPECT_EQ(common::schemaLibraryMissing(), "");
    const long pid = common::schemaLibraryCounts().helperPid;
    ASSERT_GT(pid, 0);
    // Its socket on standard input and output, the error output: nothing else.
    QStringList held =
        QDir(QString("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    held.sort();
    EXPECT_EQ(held, QStringList({"0", "1", "2"}));
    for (const char* library : {"/libboardschema.so", "/libxerces-c", "/libcurl", "/libcrypto.so", "/libp11-kit"})
        EXPECT_FALSE(mapped(library)) << library;
}

// An idle helper is ended (nothing left running), the next check starts
// another; one killed behind the program's back is started again too.
TEST_F(SchemaHelper, EndsWhenIdleAndIsStartedAgainAtTheNextCheck) {
    ASSERT_EQ(check("<R A=\"5\"/>"), SchemaVerdict::Valid);
    const common::SchemaLibraryCounts before = common::schemaLibraryCounts();
    ASSERT_GT(before.helperPid, 0);
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(100));
    int turns = 0;
    for (; turns < 400 && common::schemaLibraryCounts().closes == before.closes; ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(common::schemaLibraryCounts().closes, before.closes + 1) << "not ended after " << turns << " turns";
    EXPECT_EQ(common::schemaLibraryCounts().helperPid, 0);
    EXPECT_TRUE(processGone(before.helperPid)) << "ended, but still there";

    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
    EXPECT_EQ(check("<R A=\"five\"/>"), SchemaVerdict::Invalid);
    const long second = common::schemaLibraryCounts().helperPid;
    ASSERT_GT(second, 0);
    EXPECT_NE(second, before.helperPid);
    ASSERT_EQ(::kill(static_cast<pid_t>(second), SIGKILL), 0);
    for (turns = 0; turns < 400 && !processGone(second) && common::schemaLibraryCounts().helperPid != 0; ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(check("<R A=\"5\"/>"), SchemaVerdict::Valid);
    EXPECT_EQ(common::schemaLibraryCounts().loads, before.loads + 2);
}

// A helper that is missing, ends at its start or hangs gives no verdict,
// never a pass; a hung one is killed and the check goes on without it.
class SchemaHelperFaults : public ::testing::Test {
protected:
    QString script(const char* name, const QByteArray& body) {
        const QString file = dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        EXPECT_EQ(::chmod(file.toLocal8Bit().constData(), 0700), 0);
        return file;
    }
    // A helper that answered one check valid and stayed, killed by the idle
    // close and held from its parent by a tracer (`holder`) until the holder's
    // input ends: a busy board takes seconds to let a killed process go.
    void killHelperAndHoldIt(QProcess& holder, common::SchemaLibraryCounts& before) {
        common::checkSchemasInHelperProcess(
            script("stays", "printf '\\000'; head -c 16 >/dev/null; printf '\\000'; exec sleep 600").toStdString());
        ASSERT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Valid);
        before = common::schemaLibraryCounts();
        ASSERT_GT(before.helperPid, 0);
        holder.start(EXIT_HOLDER, {QString::number(before.helperPid), "1000"});
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine(), "held\n");
        common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(100));
        for (int turns = 0; turns < 400 && common::schemaLibraryCounts().closes == before.closes; ++turns)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
        ASSERT_EQ(common::schemaLibraryCounts().closes, before.closes + 1);
        ASSERT_FALSE(processGone(before.helperPid)) << "not held: nothing shown";
    }
    QTemporaryDir dir;
};

TEST_F(SchemaHelperFaults, AHelperThatEndsOrHangsGivesNoVerdict) {
    std::string why;
    common::SchemaHelperProcess helper;
    helper.setAnswerTime(std::chrono::milliseconds(500));

    EXPECT_FALSE(helper.start(dir.filePath("none").toStdString(), &why));
    EXPECT_NE(why.find("cannot start"), std::string::npos) << why;

    ASSERT_TRUE(helper.start(script("ends", "exit 3").toStdString(), &why)) << why;
    EXPECT_FALSE(helper.ready(&why));
    EXPECT_NE(why.find("ended at its start (exit status 3)"), std::string::npos) << why;
    EXPECT_FALSE(helper.alive());

    // Says it started (a zero byte), then takes the check and never answers.
    ASSERT_TRUE(helper.start(script("hangs", "printf '\\000'; exec sleep 600").toStdString(), &why)) << why;
    const pid_t hung = helper.pid();
    ASSERT_TRUE(helper.ready(&why)) << why;
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1);
    EXPECT_NE(why.find("gave no answer within 500 ms"), std::string::npos) << why;
    EXPECT_FALSE(helper.alive());
    EXPECT_TRUE(processGone(hung));

    // Ends in the middle of a check.
    ASSERT_TRUE(helper.start(script("dies", "printf '\\000'; head -c 12 >/dev/null; exit 4").toStdString(), &why));
    ASSERT_TRUE(helper.ready(&why)) << why;
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1);
    EXPECT_NE(why.find("(exit status 4)"), std::string::npos) << why;

    // Killed by another hand in the middle of a check (as the kernel's
    // out-of-memory killer would): said, though the check kills too.
    ASSERT_TRUE(
        helper.start(script("killed", "printf '\\000'; head -c 12 >/dev/null; kill -9 $$").toStdString(), &why));
    ASSERT_TRUE(helper.ready(&why)) << why;
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1);
    EXPECT_NE(why.find("ended during a check (signal 9)"), std::string::npos) << why;

    // Says xerces-c did not start, and stays: killed at once, not given an
    // idle helper's time to end, so a save's 2 s hold.
    ASSERT_TRUE(helper.start(script("nostart", "printf '\\003'; exec sleep 600").toStdString(), &why));
    const pid_t notStarted = helper.pid();
    const auto greeted = std::chrono::steady_clock::now();
    EXPECT_FALSE(helper.ready(&why, greeted + std::chrono::seconds(2)));
    EXPECT_LT(std::chrono::steady_clock::now() - greeted, std::chrono::milliseconds(1000));
    EXPECT_NE(why.find("could not start xerces-c (answer 3)"), std::string::npos) << why;
    EXPECT_TRUE(processGone(notStarted));

    // Closes its end in the middle of a check and does not end: after the
    // moment an ending one gets, killed, not given an idle helper's 2 s more.
    ASSERT_TRUE(helper.start(
        script("closes", "printf '\\000'; head -c 12 >/dev/null; exec <&- >&- sleep 600").toStdString(), &why));
    const pid_t closing = helper.pid();
    ASSERT_TRUE(helper.ready(&why)) << why;
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1500));
    EXPECT_NE(why.find("ended during a check"), std::string::npos) << why;
    EXPECT_TRUE(processGone(closing));

    // A due at the clock's very start: past, and no overflow on the way.
    ASSERT_TRUE(helper.start(script("hangs", "printf '\\000'; exec sleep 600").toStdString(), &why)) << why;
    const pid_t late = helper.pid();
    ASSERT_TRUE(helper.ready(&why)) << why;
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why, common::SchemaHelperProcess::Due::min()), -1);
    EXPECT_NE(why.find("within 0 ms"), std::string::npos) << why;
    EXPECT_TRUE(processGone(late));
}

// One bound (20 s) for the helper's start and for each check: a sound check
// that takes seconds (a large list on a slow, busy board) is waited for; a
// hung helper is killed once the bound is up, at once. A byte that is no
// verdict ends the helper too.
TEST_F(SchemaHelperFaults, OneBoundForTheStartAndEachCheckAndAVerdictNeeded) {
    std::string why;
    common::SchemaHelperProcess helper;
    EXPECT_EQ(common::SchemaHelperProcess::kAnswerTime, std::chrono::milliseconds(20000));
    // Slow to start, slow at its first check (answered valid), hung at the next.
    ASSERT_TRUE(helper.start(script("slow",
                                    "sleep 2.5; printf '\\000'; head -c 16 >/dev/null; sleep 2.5; "
                                    "printf '\\000'; exec sleep 600")
                                 .toStdString(),
                             &why));
    const pid_t hung = helper.pid();
    ASSERT_TRUE(helper.ready(&why)) << why;
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), common::kSchemaValid) << why;
    helper.setAnswerTime(std::chrono::milliseconds(1000));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1);
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_NE(why.find("gave no answer within 1000 ms"), std::string::npos) << why;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    // Killed when its time was up, not given the 2 s an idle helper gets to end.
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    EXPECT_TRUE(processGone(hung));

    for (const char* answer : {"\\007", "\\377"}) {
        const QByteArray body =
            QByteArray("printf '\\000'; head -c 12 >/dev/null; printf '") + answer + "'; exec sleep 600";
        ASSERT_TRUE(helper.start(script("babbles", body).toStdString(), &why)) << why;
        const pid_t babbling = helper.pid();
        ASSERT_TRUE(helper.ready(&why)) << why;
        EXPECT_EQ(helper.check("/etc/r.xsd", "<R/>", 4, &why), -1) << answer;
        EXPECT_NE(why.find("which is no verdict"), std::string::npos) << why;
        EXPECT_TRUE(processGone(babbling));
    }
}

// The idle closer stops the helper holding the checks' mutex: a save's
// check that comes meanwhile waits for it, within its own 2 s. A helper
// that does not end at the end of its input is killed after 500 ms.
TEST_F(SchemaHelperFaults, ASaveBesideTheIdleCloserStillHasItsTime) {
    emu::testing::ScopedBoard board;
    board->writeFile("/etc/check/r.xsd", kSchema);
    // Answers one check valid, then stays past the end of its input.
    common::checkSchemasInHelperProcess(
        script("stays", "printf '\\000'; head -c 16 >/dev/null; printf '\\000'; exec sleep 600").toStdString());
    ASSERT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Valid);
    const common::SchemaLibraryCounts before = common::schemaLibraryCounts();
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(100));
    // The closer is up 100 ms after that check, and stopping the helper.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto save = std::chrono::steady_clock::now();
    const SchemaVerdict verdict =
        common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>", save + std::chrono::seconds(2));
    const auto waited = std::chrono::steady_clock::now() - save;
    const common::SchemaLibraryCounts after = common::schemaLibraryCounts();
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
    common::checkSchemasInThisProcess();
    ASSERT_EQ(after.closes, before.closes + 1) << "the closer did not run meanwhile";
    EXPECT_TRUE(processGone(before.helperPid));
    // Before, the closer gave such a helper 2 s, then the kill: the save's
    // time was gone when it got the mutex.
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    EXPECT_EQ(verdict, SchemaVerdict::Valid);
}

// The idle close kills a helper the kernel then still holds (a busy board
// takes seconds to let a killed process go; here a tracer keeps it from
// its parent until it lets go). A check without a due (a service's loop, a
// window's start) is not held by it: no verdict at once, naming it. One
// with a due (a save, off the window's thread) waits for its end, then
// starts the next helper and has its verdict.
TEST_F(SchemaHelperFaults, AKilledHelperStillHeldIsWaitedForOnlyByACheckWithADue) {
    emu::testing::ScopedBoard board;
    board->writeFile("/etc/check/r.xsd", kSchema);
    QProcess holder;
    common::SchemaLibraryCounts before;
    ASSERT_NO_FATAL_FAILURE(killHelperAndHoldIt(holder, before));

    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Unavailable);
    const std::string why = common::schemaChecksWithoutVerdict().last;
    EXPECT_NE(why.find("killed earlier (pid " + std::to_string(before.helperPid) + ")"), std::string::npos) << why;
    EXPECT_FALSE(processGone(before.helperPid)) << "held until the holder's input ends: that check did not wait";

    // Lets it go a second later: the check below is waiting by then.
    holder.closeWriteChannel();
    const SchemaVerdict verdict = common::checkAgainstSchema(
        "/etc/check/r.xsd", "<R A=\"5\"/>", std::chrono::steady_clock::now() + std::chrono::seconds(30));
    EXPECT_TRUE(holder.waitForFinished(10000));
    common::checkSchemasInThisProcess();
    EXPECT_EQ(verdict, SchemaVerdict::Valid) << common::schemaChecksWithoutVerdict().last;
    EXPECT_TRUE(processGone(before.helperPid));
    EXPECT_EQ(common::schemaLibraryCounts().loads, before.loads + 1);
}

// A killed helper the kernel holds for good (a hung disk): the first check
// with a due waits it out; later ones do not wait for it again (each save
// would, one behind the other, and the program's end behind them) and have
// no verdict at once, naming it; once it has ended, the next check starts
// another.
TEST_F(SchemaHelperFaults, AKilledHelperHeldForGoodIsWaitedOutByOneCheckOnly) {
    emu::testing::ScopedBoard board;
    board->writeFile("/etc/check/r.xsd", kSchema);
    QProcess holder;
    common::SchemaLibraryCounts before;
    ASSERT_NO_FATAL_FAILURE(killHelperAndHoldIt(holder, before));

    const auto due = [](int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); };
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>", due(1500)), SchemaVerdict::Unavailable);
    // Let go a second from now: a check that waited for it again would
    // then start the next helper and have its verdict.
    holder.closeWriteChannel();
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>", due(30000)), SchemaVerdict::Unavailable);
    const std::string why = common::schemaChecksWithoutVerdict().last;
    EXPECT_NE(why.find("killed earlier (pid " + std::to_string(before.helperPid) + ")"), std::string::npos) << why;
    EXPECT_FALSE(processGone(before.helperPid)) << "let go before that check answered: it waited";

    EXPECT_TRUE(holder.waitForFinished(10000));
    const SchemaVerdict after = common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>", due(30000));
    common::checkSchemasInThisProcess();
    EXPECT_EQ(after, SchemaVerdict::Valid) << common::schemaChecksWithoutVerdict().last;
    EXPECT_TRUE(processGone(before.helperPid));
    EXPECT_EQ(common::schemaLibraryCounts().loads, before.loads + 1);
}

// Through the checks, each check that had no verdict is counted with its
// reason, for the program to say.
TEST_F(SchemaHelperFaults, ChecksWithoutVerdictAreCountedWithTheirReason) {
    emu::testing::ScopedBoard board;
    board->writeFile("/etc/check/r.xsd", kSchema);
    const common::SchemaChecksWithoutVerdict before = common::schemaChecksWithoutVerdict();
    common::checkSchemasInHelperProcess(
        script("babbles", "printf '\\000'; head -c 12 >/dev/null; printf '\\007'; exec sleep 600").toStdString());
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Unavailable);
    common::SchemaChecksWithoutVerdict after = common::schemaChecksWithoutVerdict();
    EXPECT_EQ(after.count, before.count + 1);
    EXPECT_EQ(after.last, "boardschema-check answered 7, which is no verdict");
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/none.xsd", "<R A=\"5\"/>"), SchemaVerdict::Unavailable);
    after = common::schemaChecksWithoutVerdict();
    EXPECT_EQ(after.count, before.count + 2);
    EXPECT_EQ(after.last, "schema /etc/check/none.xsd cannot be read");
    common::checkSchemasInThisProcess();
    // A verdict is not counted.
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Valid);
    EXPECT_EQ(common::schemaChecksWithoutVerdict().count, before.count + 2);
}

// Through the checks: a helper that ends in the middle of a check gives
// that check no verdict, and each next check starts another.
TEST_F(SchemaHelperFaults, AHelperEndingMidCheckGivesNoVerdictThroughTheChecks) {
    ASSERT_TRUE(QFile::copy(SCHEMA_HELPER_FILE, dir.filePath("real")));
    emu::testing::ScopedBoard board;
    board->writeFile("/etc/check/r.xsd", kSchema);
    common::checkSchemasInHelperProcess(script("dies", "printf '\\000'; head -c 12 >/dev/null; exit 4").toStdString());
    const int loads = common::schemaLibraryCounts().loads;
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Unavailable);
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Unavailable);
    EXPECT_EQ(common::schemaLibraryCounts().loads, loads + 2);
    common::checkSchemasInHelperProcess(dir.filePath("real").toStdString());
    EXPECT_EQ(common::checkAgainstSchema("/etc/check/r.xsd", "<R A=\"5\"/>"), SchemaVerdict::Valid);
    common::checkSchemasInThisProcess();
}

// The helper is looked up beside the program, as the installed tree lays it
// out: missing, the checks say so and judge nothing; laid there, the next
// check judges.
TEST_F(SchemaHelper, TheHelperIsFoundBesideTheProgram) {
    schematest::ProbeCopy probe;
    ASSERT_TRUE(probe.start(SCHEMA_LOOKUP_PROBE, {"/etc/check/r.xsd", "--helper"}));
    EXPECT_EQ(probe.ask(), "unavailable [boardschema-check not found in the program's library path]");
    ASSERT_TRUE(QFile::copy(SCHEMA_HELPER_FILE, probe.besideIt("boardschema-check")));
    EXPECT_EQ(probe.ask(), "valid []");
    EXPECT_TRUE(probe.finish());
}

}  // namespace
