// The store between threads, and the advanced-settings file between the
// service and the desktop program.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/settings_file.h"
#include "killed_at_each_call.h"
#include "stopped_at_each_call.h"
#include "platform/files.h"
#include "store_test_support.h"

namespace storetest {
namespace {

class StoreSharing : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        writeWorking(XMLFileType::WDT_ADVANCED_SETTING, defaultText(XMLFileType::WDT_ADVANCED_SETTING), 0666);
    }
    ino_t inode(Type type) const {
        struct stat st {};
        ::stat((board().root() + workingPath(type)).c_str(), &st);
        return st.st_ino;
    }
};

TEST_F(StoreSharing, AWorkerWritingTheEdidListNeverLeavesAPartFile) {
    Store store;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int round = 0; round < 30; ++round) {
            QList<st_edidDetail> displays;
            for (int i = 0; i < 200; ++i)
                displays.append({QByteArray::number(round * 1000 + i), QByteArray("Display maker ") + QByteArray::number(i)});
            store.setEDIDInfo(displays);
            EXPECT_TRUE(store.writeXML(XMLFileType::EDID_SETTING));
        }
        done = true;
    });
    int seen = 0;
    for (int round = 0; !done || round < 30; ++round) {
        EXPECT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
        store.setAdvanceSetting(1, round);
        EXPECT_TRUE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
        if (auto edid = working(XMLFileType::EDID_SETTING)) {
            EXPECT_TRUE(passesSchema(XMLFileType::EDID_SETTING, *edid)) << edid->size() << " bytes";
            ++seen;
        }
    }
    worker.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(reboots(), 0);
    EXPECT_TRUE(store.readXML(XMLFileType::EDID_SETTING));
    EXPECT_EQ(store.getEdidMap().size(), 200);
}

TEST_F(StoreSharing, TheAdvancedSettingsAreRewrittenInPlaceUnderTheLock) {
    const ino_t before = inode(XMLFileType::WDT_ADVANCED_SETTING);
    Store store;
    ASSERT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));  // lays out the lock file
    board().setVirtualSleep(true);
    // The desktop program in the middle of its own write.
    platform::UniqueFd desktop(platform::host().open(workingPath(XMLFileType::WDT_ADVANCED_SETTING) + ".lock", O_RDONLY));
    ASSERT_EQ(platform::host().flock(desktop.get(), LOCK_EX), 0);

    store.setAdvanceSetting(1, 90);
    store.setPlayerFailOverValue(1);
    const auto held = working(XMLFileType::WDT_ADVANCED_SETTING);
    timespec start = platform::host().now(CLOCK_MONOTONIC);
    EXPECT_FALSE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
    timespec end = platform::host().now(CLOCK_MONOTONIC);
    // It waited, then gave up: the main thread also feeds the watchdog.
    EXPECT_GE((end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec), 200'000'000LL);
    EXPECT_TRUE(logged(QtCriticalMsg, "another writer holds its lock"));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), held);
    EXPECT_TRUE(store.writesRefused());  // the failover switch; the watchdog change is dropped
    // Tried again on a thread that may wait: not while the lock is held.
    std::thread([&] { EXPECT_FALSE(store.retryRefusedWrites(std::chrono::milliseconds(300))); }).join();
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), held);

    ASSERT_EQ(platform::host().flock(desktop.get(), LOCK_UN), 0);
    std::thread([&] { EXPECT_TRUE(store.retryRefusedWrites(std::chrono::milliseconds(300))); }).join();
    EXPECT_FALSE(store.writesRefused());
    EXPECT_EQ(inode(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_EQ(workingMode(XMLFileType::WDT_ADVANCED_SETTING), 0664u);
    EXPECT_NE(working(XMLFileType::WDT_ADVANCED_SETTING)->find("PlayerFailOverValue=\"1\""), std::string::npos);
    EXPECT_NE(working(XMLFileType::WDT_ADVANCED_SETTING)->find("TimeOutValue=\"60\""), std::string::npos);

    // A damaged file is put right in place from its second copy, and with
    // no copy that may stand in, from the default copy.
    const std::string path = workingPath(XMLFileType::WDT_ADVANCED_SETTING);
    for (bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "from the second copy" : "from the default copy");
        if (!withCopy) board().remove(path + ".copy");
        writeWorking(XMLFileType::WDT_ADVANCED_SETTING, "<Damaged/>", 0666);
        const ino_t damaged = inode(XMLFileType::WDT_ADVANCED_SETTING);
        EXPECT_EQ(store.readXML(XMLFileType::WDT_ADVANCED_SETTING), withCopy);
        const std::string now = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
        if (withCopy)
            EXPECT_NE(now.find("PlayerFailOverValue=\"1\""), std::string::npos) << now;
        else
            EXPECT_NE(now.find(defaultText(XMLFileType::WDT_ADVANCED_SETTING)), std::string::npos) << now;
        EXPECT_EQ(inode(XMLFileType::WDT_ADVANCED_SETTING), damaged);
        EXPECT_EQ(workingMode(XMLFileType::WDT_ADVANCED_SETTING), 0664u);
    }
}

// The process's effective ids while it lives, no supplementary group.
class EffectiveUser {
public:
    EffectiveUser(uid_t uid, gid_t gid) {
        saved_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        saved_.resize(static_cast<size_t>(::getgroups(static_cast<int>(saved_.size()), saved_.data())));
        ok_ = ::setgroups(0, nullptr) == 0 && ::setresgid(-1, gid, -1) == 0 && ::setresuid(-1, uid, -1) == 0;
    }
    ~EffectiveUser() {
        if (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0 || ::setgroups(saved_.size(), saved_.data()) != 0)
            std::abort();
    }
    bool ok() const { return ok_; }

private:
    std::vector<gid_t> saved_;
    bool ok_ = false;
};

// Another local user can neither rewrite the advanced settings nor, with a
// damaged file, make the service put the default back and reboot; the
// desktop operator's group still writes them.
TEST_F(StoreSharing, OnlyRootAndTheDesktopGroupMayWriteTheAdvancedSettings) {
    const std::string path = workingPath(XMLFileType::WDT_ADVANCED_SETTING);
    emu::testing::openTreeToOtherUsers(board().root());
    Store service;
    // An older install left it 0666: the service's next read takes that back.
    ASSERT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    struct stat st {};
    ASSERT_EQ(::stat((board().root() + path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, common::desktopGroup());

    const std::string before = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
    // Its lock file too, laid out by that read: no other user may open it.
    ASSERT_EQ(::stat((board().root() + path + ".lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, common::kLockFileMode);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, common::desktopGroup());
    {
        EffectiveUser other(65534, 65534);
        ASSERT_TRUE(other.ok());
        EXPECT_EQ(common::writeInPlace(QString::fromStdString(path), "garbage"), EACCES);
        EXPECT_LT(platform::host().open(path + ".lock", O_RDONLY | O_CLOEXEC), 0);
    }
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(reboots(), 0);

    std::string changed = before;
    changed.replace(changed.find("TimeOutValue=\""), 14, "TimeOutValue=\"9");  // 60 becomes 960
    {
        EffectiveUser desktop(4242, common::desktopGroup());
        ASSERT_TRUE(desktop.ok());
        EXPECT_EQ(common::writeInPlace(QString::fromStdString(path), QByteArray::fromStdString(changed)), 0);
    }
    EXPECT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(service.getAdvanceSetting()[2], 960);
    EXPECT_EQ(reboots(), 0);
}

// The service's write of the advanced settings killed before each of its
// system calls from its exclusive lock on (before it, the file is only
// read), the new document longer and then shorter than the old one: the
// next start reads the old or the new settings, never restores the default
// nor asks for a reboot.
TEST_F(StoreSharing, AWriteKilledAtAnyCallLeavesSettingsTheNextStartTakes) {
    const std::string shipped = defaultText(XMLFileType::WDT_ADVANCED_SETTING);
    for (const char* appPath : {"/opt/a much longer application path than the shipped one/bin/player", ""}) {
        SCOPED_TRACE(appPath);
        int stops = 0;
        for (int n = 1; n <= 500; ++n) {
            writeWorking(XMLFileType::WDT_ADVANCED_SETTING, shipped, 0664);
            Store writer;
            writer.setAppPath(QString::fromUtf8(appPath));
            writer.setAdvanceSetting(1, 77);
            const auto run = qttest::runKilledBeforeCall(
                n, [&] { return writer.writeXML(XMLFileType::WDT_ADVANCED_SETTING); }, qttest::exclusiveLock);
            ASSERT_NE(run, qttest::CallRun::Failed) << "at call " << n;
            Store next;
            EXPECT_TRUE(next.readXML(XMLFileType::WDT_ADVANCED_SETTING)) << "killed before call " << n;
            const int timeout = next.getAdvanceSetting()[2];
            EXPECT_TRUE(timeout == 60 || (timeout == 77 && next.getAppPath() == QString::fromUtf8(appPath)))
                << "killed before call " << n << ": " << working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
            if (run == qttest::CallRun::Finished) {
                EXPECT_EQ(timeout, 77);
                break;
            }
            ++stops;
        }
        EXPECT_GT(stops, 3);
        EXPECT_LT(stops, 500);
    }
    EXPECT_EQ(reboots(), 0);
    EXPECT_FALSE(logged(QtInfoMsg, "duriing reboot"));
}

// The desktop program holds its exclusive lock past the bound while it
// changes the document. The service runs as a traced child, stopped before
// each read of the file from its start; the writer changes the file there,
// as it may between two reads on a busy machine. The service takes only a
// document two reads in a row give; one that never rests is left for its
// next read: never the default put back, never a reboot.
TEST_F(StoreSharing, AFileTheDesktopHoldsAndChangesIsTakenOnlyWhenAtRest) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const std::string path = workingPath(type);
    const std::string treePath = board().root() + path;
    std::string changed = defaultText(type);
    changed.replace(changed.find("TimeOutValue=\""), 14, "TimeOutValue=\"9");  // 60 becomes 960
    const std::string torn = changed.substr(0, changed.size() / 2);
    std::vector<std::string> neverAtRest;
    for (int i = 0; i < common::kUnlockedReads + 2; ++i) neverAtRest.push_back(i % 2 ? changed : torn);
    struct Case {
        const char* what;
        std::vector<std::string> fromStart;  // the file before each read from its start; then it stays
        bool read;
    };
    const Case cases[] = {
        {"caught halfway, then whole", {torn, changed}, true},
        {"whole and at rest", {changed}, true},
        {"grown by blanks, then the new document", {defaultText(type) + "      ", changed}, true},
        {"never at rest", neverAtRest, false},
    };
    board().setVirtualSleep(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeWorking(type, defaultText(type), 0664);
        ASSERT_EQ(common::layOutLockFile(QString::fromStdString(path), 0, common::desktopGroup()), 0);
        platform::UniqueFd desktopLock(platform::host().open(path + ".lock", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(platform::host().flock(desktopLock.get(), LOCK_EX), 0);
        platform::UniqueFd desktop(platform::host().open(path, O_RDWR | O_CLOEXEC));
        size_t reads = 0;
        std::string placed;
        const auto run = qttest::runStoppedAtEachCall(
            [] {
                Store service;
                return service.readXML(XMLFileType::WDT_ADVANCED_SETTING) && service.getAdvanceSetting()[2] == 960;
            },
            [&](pid_t child, const user_regs_struct& call) {
                if (call.orig_rax != SYS_read) return false;
                const auto file = qttest::openFileOf(child, static_cast<long long>(call.rdi));
                if (!file || file->path != treePath || file->offset != 0) return false;
                if (reads < c.fromStart.size()) {
                    placed = c.fromStart[reads];
                    EXPECT_EQ(platform::host().ftruncate(desktop.get(), 0), 0);
                    EXPECT_EQ(platform::host().lseek(desktop.get(), 0, SEEK_SET), 0);
                    EXPECT_EQ(platform::writeAll(desktop.get(), placed.data(), placed.size()), 0);
                }
                ++reads;
                return false;
            },
            200000);
        ASSERT_NE(run, qttest::TracedRun::Failed);
        EXPECT_EQ(run == qttest::TracedRun::True, c.read);
        EXPECT_GE(reads, 2u);  // it read without the lock, and again
        EXPECT_LE(reads, static_cast<size_t>(common::kUnlockedReads));
        EXPECT_EQ(working(type), placed);
        EXPECT_EQ(reboots(), 0);
    }
}

TEST_F(StoreSharing, ADocumentItsSchemaRefusesIsNotWritten) {
    Store store;
    // ApplicationPath is text; a path holding a NUL cannot be written as XML.
    store.setAppPath(QString::fromUtf8("/opt/x\0y", 8));
    const auto before = working(XMLFileType::WDT_ADVANCED_SETTING);
    EXPECT_FALSE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_TRUE(logged(QtCriticalMsg, "does not pass its schema"));
}

// The desktop program rewrites the file for a shorter document and holds
// its lock through a slow sync, its padded document on disk and its cut to
// length still to come. A settings change reaching the service meanwhile is
// not written over it (it would be cut mid-attribute, and the next start
// would put the default back, the watchdog off, and reboot): it is answered
// as not taken, its watchdog fields dropped, and the store's own thread
// writes its failover switch alone once the lock is free.
TEST_F(StoreSharing, AChangeThatMeetsAWriteInProgressIsRefusedAndItsFailoverSwitchWrittenLater) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const std::string path = workingPath(type);
    Store service;
    ASSERT_TRUE(service.readXML(type));
    service.setAppPath(QStringLiteral("/opt/a much longer application path than the shipped one/bin/player"));
    ASSERT_TRUE(service.writeXML(type));
    const std::string longer = working(type).value_or("");
    const std::string desktopDoc = defaultText(type);
    ASSERT_LT(desktopDoc.size(), longer.size());

    platform::UniqueFd lock(platform::host().open(path + ".lock", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(lock.get(), LOCK_EX), 0);
    platform::UniqueFd file(platform::host().open(path, O_WRONLY | O_CLOEXEC));
    const std::string padded = desktopDoc + std::string(longer.size() - desktopDoc.size(), ' ');
    ASSERT_EQ(platform::writeAll(file.get(), padded.data(), padded.size()), 0);

    board().setVirtualSleep(true);
    service.setShowStartup(0);
    service.setAdvanceSetting(1, 90);
    service.setPlayerFailOverValue(1);
    std::vector<bool> told;
    service.requestWrite(type, [&](bool written) { told.push_back(written); });
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_EQ(working(type), padded);  // the service wrote nothing

    // The desktop's last step, then its lock goes.
    ASSERT_EQ(platform::host().ftruncate(file.get(), static_cast<off_t>(desktopDoc.size())), 0);
    ASSERT_EQ(platform::host().fsync(file.get()), 0);
    lock.reset();
    EXPECT_TRUE(passesSchema(type, working(type).value_or("")));

    // The store's thread tries again by itself (at most a second apart).
    int turns = 0;
    for (; service.writesRefused() && turns < 3000; ++turns) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(service.writesRefused()) << "after " << turns << " turns";
    EXPECT_TRUE(logged(QtInfoMsg, "written on a later try"));

    Store next;
    ASSERT_TRUE(next.readXML(type));
    // The desktop's document, with the switch.
    EXPECT_EQ(std::vector<int>(next.getAdvanceSetting(), next.getAdvanceSetting() + 4),
              (std::vector<int>{1, 0, 60, 1}));
    EXPECT_EQ(reboots(), 0);
    EXPECT_FALSE(logged(QtInfoMsg, "duriing reboot"));
}

// While a refused failover switch waits, a read of the file must not take
// the older value back into the record, and a watchdog change refused too
// neither drops it nor is kept with it.
TEST_F(StoreSharing, ARefusedFailoverSwitchIsNotLostToAReadOrARefusedChange) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    Store service;
    ASSERT_TRUE(service.readXML(type));
    service.stopRetrying();  // tried again below, by hand
    {
        platform::UniqueFd lock(platform::host().open(workingPath(type) + ".lock", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(platform::host().flock(lock.get(), LOCK_EX), 0);
        board().setVirtualSleep(true);
        EXPECT_FALSE(service.writePlayerFailOverValue(1));
        EXPECT_TRUE(service.readXML(type));
        EXPECT_EQ(service.getPlayerFailOverValue(), 1);
        service.setAdvanceSetting(1, 95);
        EXPECT_FALSE(service.writeXML(type));
    }
    EXPECT_TRUE(service.writesRefused());
    EXPECT_TRUE(service.retryRefusedWrites(std::chrono::milliseconds(300)));
    Store next;
    ASSERT_TRUE(next.readXML(type));
    EXPECT_EQ(next.getAdvanceSetting()[2], 60);
    EXPECT_EQ(next.getPlayerFailOverValue(), 1);
    EXPECT_EQ(reboots(), 0);
}

}  // namespace
}  // namespace storetest
