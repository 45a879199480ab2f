// panelapp's store under the settings files' write model: a read without a
// verdict is no read, a refused write is dropped and shown undone, a torn
// list is told even when it passes its schema, a damaged list is kept before
// anything replaces it, and a copy of another owner's is handed to the
// list's owner. A save runs off the window's thread, is waited for while
// its helper answers, and one without a verdict is refused saying no check
// could be made.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/schema_check.h"
#include "common/settings_file.h"
#include "killed_at_each_call.h"
#include "list_rewrite_support.h"
#include "platform/files.h"
#include "platform/host.h"
#include "XMLReadWriteControllerbase.h"
#include "store_test_support.h"

namespace storetest {
namespace {

namespace fs = std::filesystem;

// The process's kind of store: every file read when it is made.
struct StartedStore : Store {
    StartedStore() { readSettingsFiles(); }
};

class Model : public StoreTest {
protected:
    std::string written(const QStringList& names, int pathRepeat = 1) {
        Store store;
        store.setXmlAppData(appsNamed(names, pathRepeat));
        AsDesktopUser desktop;
        EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
        return read(kAppList).value_or("");
    }
    std::vector<std::string> kept() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(board().root() + working("kept")))
            out.push_back(e.path());
        return out;
    }
    static std::string textOf(const std::string& file) {
        std::string text;
        std::getline(std::ifstream(file), text, '\0');
        return text;
    }
    static long long monotonicNs() {
        timespec t = platform::host().now(CLOCK_MONOTONIC);
        return t.tv_sec * 1000000000LL + t.tv_nsec;
    }
};

// The check's helper dies once, at the store's first check; the operator
// then adds an application. The start stops there: no file after it is
// read (no other helper is started and waited for), and the list, not
// read, is not written over the file: the save is refused and said, the file
// and its copy keep the three, and the next start reads them.
TEST_F(Model, AReadWithoutVerdictEndsTheReadsAndASaveBuiltOnItIsRefused) {
    const std::string three = written({"player", "kiosk", "logger"});
    const auto copy = read(kAppList + ".copy");
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    const QString helper = dir.filePath("helper");
    {
        std::ofstream(helper.toStdString()) << "#!/bin/sh\n"
                                            << "if [ -e '" << dir.filePath("died").toStdString() << "' ]; then exec '"
                                            << SCHEMA_HELPER_FILE << "' \"$@\"; fi\n"
                                            << ": > '" << dir.filePath("died").toStdString() << "'\n"
                                            << "printf '\\000'; head -c 12 >/dev/null; exit 4\n";
    }
    ASSERT_EQ(::chmod(helper.toLocal8Bit().constData(), 0755), 0);
    common::checkSchemasInHelperProcess(helper.toStdString());
    const int before = common::schemaChecksWithoutVerdict().count;
    const int loads = common::schemaLibraryCounts().loads;
    {
        AsDesktopUser desktop;
        StartedStore store;
        EXPECT_EQ(common::schemaChecksWithoutVerdict().count, before + 1) << "one check, then no more";
        EXPECT_EQ(common::schemaLibraryCounts().loads, loads + 1) << "no second helper started";
        QList<appMonitor::WDTApplicationData> apps = store.getXMLAppData();
        EXPECT_TRUE(apps.isEmpty()) << "no verdict: nothing read";
        apps.append(appMonitor::WDTApplicationData(QStringLiteral("added"), QStringLiteral("/opt/added")));
        store.setXmlAppData(apps);
        EXPECT_FALSE(store.writeXML(XMLFileType::WDT_APPLICATION));
        EXPECT_FALSE(store.writeXML(XMLFileType::SERVER_MONITOR));
    }
    common::checkSchemasInThisProcess();
    EXPECT_TRUE(fs::exists(dir.filePath("died").toStdString())) << "the helper died once";
    EXPECT_EQ(read(kAppList), three);
    EXPECT_EQ(read(kAppList + ".copy"), copy);
    EXPECT_TRUE(logged(QtWarningMsg, "not read: no verdict on it; not written either"));
    EXPECT_TRUE(logged(QtCriticalMsg, "nothing saved"));
    EXPECT_EQ(reboots(), 0);
    // The next start reads them.
    AsDesktopUser desktop;
    StartedStore next;
    EXPECT_EQ(namesOf(next.getXMLAppData()), (QStringList{"player", "kiosk", "logger"}));
}

// A list of 7 to 9 KiB cut inside its write, its first page new over the
// old rest: application 6's path half new and half old, which passes the
// schema. The seal tells it torn; the next start reads the copy (written
// and synced before), keeps the torn list and puts it right.
TEST_F(Model, ATornListThatPassesItsSchemaIsReadFromItsCopy) {
    constexpr size_t kPage = 4096;
    QStringList names;
    for (int i = 1; i <= 11; ++i) names << QStringLiteral("app%1").arg(i);
    // Two lists alike but for application 6's path, which spans the page's
    // end (the other paths' length puts it there).
    int repeat = 0;
    const auto listWith = [&](char fill) {
        auto apps = appsNamed(names, repeat);
        apps[5].setPath(QStringLiteral("/opt/") + QString(400, QLatin1Char(fill)));
        return apps;
    };
    std::string before;
    size_t at = std::string::npos;
    for (repeat = 30; repeat < 200; ++repeat) {
        Store first;
        first.setXmlAppData(listWith('a'));
        AsDesktopUser desktop;
        ASSERT_TRUE(first.writeXML(XMLFileType::WDT_APPLICATION));
        before = read(kAppList).value_or("");
        at = before.find("/opt/aaaa");
        if (at < kPage && at + 400 > kPage) break;
    }
    ASSERT_LT(at, kPage);
    ASSERT_GT(at + 400, kPage);
    ASSERT_GT(before.size(), 7u * 1024);
    ASSERT_LT(before.size(), 9u * 1024);
    put(kAppList + ".copy", before, kDesktopUid);
    // The rewrite stopped at its write of the list (its second write of more
    // than a page: the copy's is first), whose first page lands.
    Store writer;
    writer.setXmlAppData(listWith('b'));
    int pages = 0;
    std::string torn;
    const auto run = qttest::runStoppedAtEachCall(
        [&] {
            AsDesktopUser desktop;
            return writer.writeXML(XMLFileType::WDT_APPLICATION);
        },
        [&](pid_t child, const user_regs_struct& call) {
            if (call.orig_rax != SYS_write || call.rdx <= kPage) return false;
            const auto file = qttest::openFileOf(child, static_cast<long long>(call.rdi));
            if (!file || file->offset != 0 || ++pages != 2) return false;
            torn = file->path;
            return true;
        },
        100000);
    ASSERT_EQ(run, qttest::TracedRun::Killed);
    const std::string afterCopy = read(kAppList + ".copy").value_or("");
    ASSERT_NE(afterCopy.find("/opt/bbbb"), std::string::npos);
    std::string mixed = read(kAppList).value_or("");
    ASSERT_EQ(mixed, before);
    mixed.replace(0, kPage, afterCopy.substr(0, kPage));
    std::fstream(torn, std::ios::in | std::ios::out).write(mixed.data(), static_cast<std::streamsize>(kPage));
    ASSERT_TRUE(passesSchema(kAppListSchema, mixed)) << "a tear the schema cannot tell";

    Store next;
    {
        AsDesktopUser desktop;
        next.readSettingsFiles();
    }
    const auto apps = next.getXMLAppData();
    ASSERT_EQ(apps.size(), 11);
    EXPECT_EQ(apps[5].getPath(), QStringLiteral("/opt/") + QString(400, QLatin1Char('b')));
    EXPECT_EQ(bodyOf(withoutTrailingBlanks(read(kAppList).value_or(""))), bodyOf(afterCopy));
    const auto keptFiles = kept();
    ASSERT_EQ(keptFiles.size(), 1u);
    EXPECT_EQ(textOf(keptFiles[0]), mixed);
    EXPECT_EQ(reboots(), 0);
}

// The operator adds a 13th application by hand with one misspelt end tag:
// the next start reads the copy and puts it over the list, and the edit is
// kept first.
TEST_F(Model, AHandEditedListIsKeptBeforeItsCopyReplacesIt) {
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("app%1").arg(i);
    const std::string list = written(twelve);
    std::string edited = list;
    edited.replace(edited.rfind("</ArrayOfWdtApplication>"), std::string("</ArrayOfWdtApplication>").size(),
                   " <WdtApplication>\n  <Name>app13</Name>\n  <Path>/opt/app13</Paht>\n </WdtApplication>\n"
                   "</ArrayOfWdtApplication>");
    put(kAppList, edited, kDesktopUid);
    Store next;
    {
        AsDesktopUser desktop;
        next.readSettingsFiles();
    }
    EXPECT_EQ(namesOf(next.getXMLAppData()), twelve);
    EXPECT_EQ(bodyOf(read(kAppList).value_or("")), bodyOf(list));
    const auto keptFiles = kept();
    ASSERT_EQ(keptFiles.size(), 1u);
    EXPECT_EQ(textOf(keptFiles[0]), edited);
    EXPECT_TRUE(logged(QtCriticalMsg, "kept as"));
}

// A copy of root's, 0644, beside the desktop operator's list (an older
// lay-out's): the service's next read of the advanced settings hands it to
// the list's owner, so each save writes it, and a later tear of the list is
// read from it: no default, no reboot.
TEST_F(Model, ARootsCopyIsHandedToTheListsOwnerAndReadAfterATear) {
    written({"old1", "old2"});
    put(kAppList + ".copy", read(kAppList).value_or(""), 0, 0644);
    put(kAdvanced, configText(kAdvanced), 0, 0644);
    struct ServiceStore : dataB::XMLReadWriteControllerbase {};
    ServiceStore service;
    ASSERT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(statOf(working(kAppList + ".copy")).st_uid, kDesktopUid);
    const std::string now = written({"new1", "new2", "new3"});
    EXPECT_FALSE(logged(QtCriticalMsg, "written alone"));
    EXPECT_EQ(read(kAppList + ".copy"), now);
    // Torn later: a name changed under the seal.
    std::string torn = now;
    torn.replace(now.find("new1"), 4, "newX");
    put(kAppList, torn, kDesktopUid);
    Store next;
    {
        AsDesktopUser desktop;
        next.readSettingsFiles();
    }
    EXPECT_EQ(namesOf(next.getXMLAppData()), (QStringList{"new1", "new2", "new3"}));
    const auto keptFiles = kept();
    ASSERT_EQ(keptFiles.size(), 1u);
    EXPECT_EQ(textOf(keptFiles[0]), torn);
    EXPECT_EQ(reboots(), 0);
}

// A lock on the list itself (any local user may take one; a build older
// than the lock file locked only the file) holds up no save of this build;
// an earlier build's unsealed document is read as whole when it passes its
// schema.
TEST_F(Model, ALockOnTheFileItselfHoldsUpNoSaveAndAnEarlierDocumentIsRead) {
    const std::string earlier =
        "<ArrayOfWdtApplication>\n <WdtApplication>\n  <Name>player</Name>\n  <Path>/opt/player</Path>\n"
        " </WdtApplication>\n</ArrayOfWdtApplication>\n";
    put(kAppList, earlier, kDesktopUid);
    Store store;
    AsDesktopUser desktop;
    store.readSettingsFiles();
    ASSERT_EQ(namesOf(store.getXMLAppData()), QStringList{"player"});
    platform::UniqueFd earlierWriter(platform::host().open(working(kAppList), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(earlierWriter.get(), LOCK_EX), 0);
    board().setVirtualSleep(true);
    store.setXmlAppData(appsNamed({"player", "kiosk"}));
    const long long before = board().clockOffsetNs();
    EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
    EXPECT_EQ(board().clockOffsetNs(), before) << "nobody waited";
    earlierWriter.reset();
    EXPECT_EQ(common::checkSeal(QByteArray::fromStdString(read(kAppList).value_or(""))).state,
              common::SealCheck::Whole);
}

// With an exclusive holder on every lock file and file, a save of each kind
// and the reads of a start each keep the window no longer than 2 s, and say
// why nothing was saved.
TEST_F(Model, TheWindowWaitsForALockTwoSecondsAtMost) {
    put(kAdvanced, configText(kAdvanced), 0, 0666);
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\"/>");
    std::vector<platform::UniqueFd> holders;
    for (const std::string& name : {kAdvanced, kAppList, kServerList, kAppTemplate, kServerTemplate, kDependency}) {
        for (const std::string& file : {working(name) + ".lock", working(name)}) {
            platform::UniqueFd fd(platform::host().open(file, O_RDONLY | O_CREAT | O_CLOEXEC, 0660));
            if (!fd.valid()) continue;
            ASSERT_EQ(platform::host().flock(fd.get(), LOCK_EX), 0) << file;
            holders.push_back(std::move(fd));
        }
    }
    board().setVirtualSleep(true);
    Store store;
    AsDesktopUser desktop;
    long long before = 0;
    for (Type type : {XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::WDT_APPLICATION,
                      XMLFileType::SERVER_MONITOR}) {
        SCOPED_TRACE(static_cast<int>(type));
        before = monotonicNs();
        store.readXML(type);
        EXPECT_LT(monotonicNs() - before, 2'000'000'000LL);
    }
    EXPECT_TRUE(logged(QtWarningMsg, "reading without it"));
    for (Type type : {XMLFileType::WDT_APPLICATION, XMLFileType::SERVER_MONITOR}) {
        SCOPED_TRACE(static_cast<int>(type));
        before = monotonicNs();
        EXPECT_FALSE(store.writeXML(type));
        EXPECT_LT(monotonicNs() - before, 2'000'000'000LL);
    }
    EXPECT_TRUE(logged(QtCriticalMsg, "another writer holds its lock; not saved"));
}

// A save's answer, waited for on this (the window's) thread with its
// event loop running: the ticks of a 50 ms timer meanwhile show the thread
// went on answering.
// This (the window's) thread's event loop, where a save's answer comes.
struct EventLoop {
    int argc = 1;
    char name[16] = "store_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// Runs this thread's events until `done` or `ms` have passed.
bool runEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

struct SaveAnswer {
    bool came = false;
    bool written = false;
    int ticks = 0;
    long long returnedMs = 0;  // saveList's own time
    long long tookMs = 0;      // until the answer
};
SaveAnswer saveAndWait(Store& store, Type type, int waitMs) {
    SaveAnswer answer;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++answer.ticks; });
    tick.start(50);
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    store.saveList(type, [&](bool written) {
        answer.came = true;
        answer.written = written;
    });
    answer.returnedMs = since();
    runEventsUntil([&] { return answer.came; }, waitMs);
    answer.tookMs = since();
    return answer;
}

// A helper whose start takes 3 s (an exec, xerces-c and the schemas on a
// busy board, started anew for a save after its idle end): the save is
// checked and written, and the window's thread goes on meanwhile. Before, a
// save's checks shared 2 s on the window's thread and it was refused.
TEST_F(Model, ASaveWhoseHelperStartsSlowlyIsWrittenWhileTheWindowGoesOn) {
    EventLoop loop;
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    const std::string helper = dir.filePath("helper").toStdString();
    std::ofstream(helper) << "#!/bin/sh\nsleep 3\nexec '" << SCHEMA_HELPER_FILE << "'\n";
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);
    written({"player"});
    AsDesktopUser desktop;
    StartedStore store;  // read with the checks in this process
    ASSERT_EQ(store.getXMLAppData().size(), 1);
    common::checkSchemasInHelperProcess(helper);
    store.setXmlAppData(appsNamed({"player", "added"}));
    const SaveAnswer answer = saveAndWait(store, XMLFileType::WDT_APPLICATION, 30000);
    common::checkSchemasInThisProcess();
    EXPECT_LT(answer.returnedMs, 1000) << "the save does not wait on this thread";
    ASSERT_TRUE(answer.came);
    EXPECT_TRUE(answer.written) << store.whyNotSaved().toStdString();
    EXPECT_GE(answer.tookMs, 3000) << "the helper's start was waited for";
    EXPECT_GE(answer.ticks, 20) << "this thread answered while the save was checked";
    EXPECT_NE(read(kAppList).value_or("").find("<Name>added</Name>"), std::string::npos);
}

// The save right after the idle close, with the real helper: on a busy
// board the helper that close killed takes seconds to end (here a tracer
// keeps it from the store until it lets go). The save waits for its end
// off the window's thread, starts the next helper and is written; before,
// it was refused at once while the killed one was there.
TEST_F(Model, ASaveRightAfterTheIdleCloseWaitsForTheKilledHelperAndIsWritten) {
    EventLoop loop;
    written({"player"});
    common::checkSchemasInHelperProcess(SCHEMA_HELPER_FILE);
    std::optional<AsDesktopUser> desktop(std::in_place);
    StartedStore store;
    ASSERT_EQ(store.getXMLAppData().size(), 1);
    const common::SchemaLibraryCounts before = common::schemaLibraryCounts();
    ASSERT_GT(before.helperPid, 0);
    desktop.reset();  // root traces it
    QProcess holder;
    holder.start(EXIT_HOLDER, {QString::number(before.helperPid), "1000"});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine(), "held\n");
    desktop.emplace();
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(100));
    for (int turns = 0; turns < 400 && common::schemaLibraryCounts().closes == before.closes; ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
    ASSERT_EQ(common::schemaLibraryCounts().closes, before.closes + 1);
    ASSERT_EQ(::kill(static_cast<pid_t>(before.helperPid), 0), 0) << "not held: nothing shown";
    store.setXmlAppData(appsNamed({"player", "added"}));
    // Lets it go a second later: the save is waiting for it by then.
    holder.closeWriteChannel();
    const SaveAnswer answer = saveAndWait(store, XMLFileType::WDT_APPLICATION, 60000);
    // (Its end may have been taken in the events run meanwhile.)
    EXPECT_TRUE(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
    common::checkSchemasInThisProcess();
    ASSERT_TRUE(answer.came);
    EXPECT_TRUE(answer.written) << store.whyNotSaved().toStdString();
    EXPECT_GE(answer.ticks, 10) << "this thread answered while the killed helper was waited for";
    EXPECT_NE(read(kAppList).value_or("").find("<Name>added</Name>"), std::string::npos);
    EXPECT_EQ(common::schemaLibraryCounts().loads, before.loads + 1);
}

// A helper that greets and then never answers a check, during a save of
// the server list: the window's thread goes on; the save is refused once
// the helper's answer time is over, saying no check could be made (not that
// another writer holds the lock: the two causes share one errno); the file
// is left as it was and the store holds what it holds again.
TEST_F(Model, AHungHelperDuringASaveRefusesItSayingNoCheckCouldBeMade) {
    EventLoop loop;
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
    const std::string helper = dir.filePath("helper").toStdString();
    std::ofstream(helper) << "#!/bin/sh\nprintf '\\000'; exec sleep 60\n";
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);
    AsDesktopUser desktop;
    StartedStore store;
    const QList<ServerMonitorStruct> filed = store.getXMLServerData();
    const std::string before = read(kServerList).value_or("");
    common::checkSchemasInHelperProcess(helper);
    ServerMonitorStruct added;
    added.serverName = QStringLiteral("10.0.0.5");
    added.key = 77;
    store.setXmlServerData(filed + QList<ServerMonitorStruct>{added});
    const SaveAnswer answer = saveAndWait(store, XMLFileType::SERVER_MONITOR, 40000);
    common::checkSchemasInThisProcess();
    ASSERT_TRUE(answer.came);
    EXPECT_FALSE(answer.written);
    EXPECT_LT(answer.returnedMs, 1000);
    EXPECT_GE(answer.ticks, 200) << "this thread answered while the helper was waited for";
    const std::string why = store.whyNotSaved().toStdString();
    EXPECT_NE(why.find("no check of"), std::string::npos) << why;
    EXPECT_NE(why.find("boardschema-check gave no answer within 20000 ms"), std::string::npos) << why;
    EXPECT_EQ(why.find("another writer"), std::string::npos) << why;
    EXPECT_EQ(read(kServerList).value_or(""), before);
    EXPECT_EQ(store.getXMLServerData().size(), filed.size());
}

// A save asked while another of the list runs waits behind it and then
// holds every change asked; a refused one puts the held list back and drops
// the one waiting (it held the refused change).
TEST_F(Model, SavesOfAListRunInOrderAndARefusalDropsTheOneWaiting) {
    EventLoop loop;
    written({"player"});
    AsDesktopUser desktop;
    StartedStore store;
    QList<bool> answers;
    store.setXmlAppData(appsNamed({"player", "one"}));
    store.saveList(XMLFileType::WDT_APPLICATION, [&](bool w) { answers << w; });
    store.setXmlAppData(appsNamed({"player", "one", "two"}));
    store.saveList(XMLFileType::WDT_APPLICATION, [&](bool w) { answers << w; });
    store.setXmlAppData(appsNamed({"player", "one", "two", "three"}));
    store.saveList(XMLFileType::WDT_APPLICATION, [&](bool w) { answers << w; });
    ASSERT_TRUE(runEventsUntil([&] { return answers.size() == 2; }, 30000));
    runEventsUntil([] { return false; }, 200);
    EXPECT_EQ(answers, (QList<bool>{true, true})) << "the second waiting save was replaced by the third";
    EXPECT_NE(read(kAppList).value_or("").find("<Name>three</Name>"), std::string::npos);

    // Another writer holds the list's lock: the next save is refused.
    platform::UniqueFd holder(platform::host().open(working(kAppList) + ".lock", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(holder.valid());
    ASSERT_EQ(platform::host().flock(holder.get(), LOCK_EX), 0);
    answers.clear();
    store.setXmlAppData(appsNamed({"player"}));
    store.saveList(XMLFileType::WDT_APPLICATION, [&](bool w) { answers << w; });
    store.setXmlAppData(appsNamed({"player", "four"}));
    store.saveList(XMLFileType::WDT_APPLICATION, [&](bool w) { answers << w; });
    ASSERT_TRUE(runEventsUntil([&] { return !answers.isEmpty(); }, 30000));
    runEventsUntil([] { return false; }, 200);
    EXPECT_EQ(answers, (QList<bool>{false}));
    EXPECT_TRUE(store.whyNotSaved().startsWith("another writer holds the lock of"))
        << store.whyNotSaved().toStdString();
    EXPECT_EQ(namesOf(store.getXMLAppData()), (QStringList{"player", "one", "two", "three"}));
    EXPECT_NE(read(kAppList).value_or("").find("<Name>three</Name>"), std::string::npos);
}

// A list root restored by hand, with the lock file and second copy the
// service then hands to root: the fix its note gives, run as given (as
// root), makes it savable at the next start. Before, the fix named the list
// alone, and saves stayed refused ("Permission denied") until the service's
// next start handed the lock and copy back.
TEST_F(Model, TheFixOfARootsListWorksAsGiven) {
    written({"player"});
    const std::string list = board().root() + working(kAppList);
    for (const std::string& f : {list, list + ".lock", list + ".copy"}) ASSERT_EQ(::chown(f.c_str(), 0, 0), 0) << f;
    QString fix;
    {
        AsDesktopUser desktop;
        StartedStore store;
        const QString note = store.fileNote(XMLFileType::WDT_APPLICATION);
        ASSERT_TRUE(note.startsWith("Not savable: ")) << note.toStdString();
        const QString from = QStringLiteral("To mend it: as root, ");
        const QString to = QStringLiteral(", then start panelapp again.");
        ASSERT_TRUE(note.contains(from) && note.endsWith(to)) << note.toStdString();
        fix = note.mid(note.indexOf(from) + from.size());
        fix.chop(to.size());
    }
    const QStringList words = fix.split(' ');
    ASSERT_GE(words.size(), 3) << fix.toStdString();
    ASSERT_EQ(words[0], "chown");
    EXPECT_TRUE(words.contains(QString::fromStdString(working(kAppList) + ".lock"))) << fix.toStdString();
    EXPECT_TRUE(words.contains(QString::fromStdString(working(kAppList) + ".copy"))) << fix.toStdString();
    for (const QString& path : words.mid(2))
        ASSERT_EQ(::chown((board().root() + path.toStdString()).c_str(), words[1].toUInt(), gid_t(-1)), 0)
            << path.toStdString();
    AsDesktopUser desktop;
    StartedStore store;
    EXPECT_TRUE(store.fileNote(XMLFileType::WDT_APPLICATION).isEmpty())
        << store.fileNote(XMLFileType::WDT_APPLICATION).toStdString();
    store.setXmlAppData(appsNamed({"player", "added"}));
    EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION)) << store.whyNotSaved().toStdString();
}

// The service's capability flags this user cannot read (root's, 0600):
// named with their cause and a fix that works as given, never taken as a
// board without support.
TEST_F(Model, CapabilityFlagsThisUserCannotReadAreNamedWithTheirFix) {
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\"/>", 0, 0600);
    AsDesktopUser desktop;
    Store store;
    EXPECT_FALSE(store.readXML(XMLFileType::WDT_PLT_DEPENDENCY));
    const std::string note = store.fileNote(XMLFileType::WDT_PLT_DEPENDENCY).toStdString();
    EXPECT_EQ(note.rfind("Not read: ", 0), 0u) << note;
    EXPECT_NE(note.find(kDependency + " cannot be read by this program's user"), std::string::npos) << note;
    EXPECT_NE(note.find("it belongs to root with mode 0600"), std::string::npos) << note;
    EXPECT_NE(note.find("as root, chmod 644 "), std::string::npos) << note;
    EXPECT_EQ(note.find("not supported"), std::string::npos) << note;
}

}  // namespace
}  // namespace storetest
