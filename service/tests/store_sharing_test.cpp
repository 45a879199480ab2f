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

// The service is the file's one writer and replaces it whole. Another
// local user holding the file's own lock (any reader may take it), and an
// earlier build's desktop program holding the old lock file, neither delay
// nor refuse its write; what an earlier build kept beside the file goes.
TEST_F(StoreSharing, TheServiceAloneWritesTheAdvancedSettingsWholeAndNoReaderRefusesIt) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const std::string path = workingPath(type);
    board().writeFile(path + ".lock", "", 0660);
    board().writeFile(path + ".copy", defaultText(type), 0664);
    const ino_t before = inode(type);
    Store store;
    platform::UniqueFd reader(platform::host().open(path, O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(reader.get(), LOCK_EX), 0);
    platform::UniqueFd earlier(platform::host().open(path + ".lock", O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(earlier.get(), LOCK_EX), 0);
    board().setVirtualSleep(true);
    ASSERT_TRUE(store.readXML(type));
    EXPECT_FALSE(board().exists(path + ".lock"));
    EXPECT_FALSE(board().exists(path + ".copy"));

    store.setAdvanceSetting(1, 90);
    store.setPlayerFailOverValue(1);
    const timespec start = platform::host().now(CLOCK_MONOTONIC);
    EXPECT_TRUE(store.writeXML(type));
    const timespec end = platform::host().now(CLOCK_MONOTONIC);
    // A guard only: a write that waited for the held locks was refused at
    // their bound (the check above); a synced rename on a loaded machine
    // takes its 100 ms at times.
    EXPECT_LT((end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec), 1'000'000'000LL);
    EXPECT_NE(inode(type), before);
    EXPECT_EQ(workingMode(type), 0644u);
    const std::string now = working(type).value_or("");
    EXPECT_NE(now.find("PlayerFailOverValue=\"1\""), std::string::npos) << now;
    EXPECT_NE(now.find("TimeOutValue=\"90\""), std::string::npos) << now;
    EXPECT_EQ(now.find("settings-seal"), std::string::npos) << "no seal: a rename never tears it";
    EXPECT_FALSE(logged(QtCriticalMsg, "lock"));
}

// An earlier build's file torn by a cut (sealed, its seal not matching) is
// read from that build's second copy and put right whole; with no copy
// that may stand in, the default comes back (the torn one kept first).
TEST_F(StoreSharing, AnEarlierBuildsTornFileIsPutRightFromItsCopyOrTheDefault) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const std::string path = workingPath(type);
    std::string mine = defaultText(type);
    mine.replace(mine.find("TimeOutValue=\""), 14, "TimeOutValue=\"9");  // 60 becomes 960
    const QByteArray sealed = common::sealDocument(QByteArray::fromStdString(mine), 7);
    for (bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "from the second copy" : "from the default copy");
        board().writeFile(path, sealed.left(sealed.size() / 2).toStdString(), 0664);
        if (withCopy) board().writeFile(path + ".copy", sealed.toStdString(), 0664);
        Store store;
        EXPECT_EQ(store.readXML(type), withCopy);
        const std::string now = working(type).value_or("");
        if (withCopy) {
            EXPECT_EQ(store.getAdvanceSetting()[2], 960);
            EXPECT_EQ(now, sealed.toStdString());
        } else {
            EXPECT_EQ(now, defaultText(type));
            EXPECT_EQ(reboots(), 1);
        }
        EXPECT_FALSE(board().exists(path + ".copy"));
        EXPECT_EQ(workingMode(type), 0644u);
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

// Only the service writes the advanced settings: neither another local user
// nor the desktop operator's group may write them, nor, with a damaged
// file, make the service put the default back and reboot.
TEST_F(StoreSharing, OnlyRootMayWriteTheAdvancedSettings) {
    const std::string path = workingPath(XMLFileType::WDT_ADVANCED_SETTING);
    emu::testing::openTreeToOtherUsers(board().root());
    Store service;
    // An older install left it 0666 (or 0664, the desktop group's): the
    // service's next read takes that back.
    ASSERT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    struct stat st {};
    ASSERT_EQ(::stat((board().root() + path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, 0u);

    const std::string before = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
    for (gid_t group : {gid_t(65534), common::desktopGroup()}) {
        EffectiveUser other(group == 65534 ? 65534 : 4242, group);
        ASSERT_TRUE(other.ok());
        EXPECT_LT(platform::host().open(path, O_WRONLY | O_CLOEXEC), 0);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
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

TEST_F(StoreSharing, ADocumentItsSchemaRefusesIsNotWritten) {
    Store store;
    // ApplicationPath is text; a path holding a NUL cannot be written as XML.
    store.setAppPath(QString::fromUtf8("/opt/x\0y", 8));
    const auto before = working(XMLFileType::WDT_ADVANCED_SETTING);
    EXPECT_FALSE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_TRUE(logged(QtCriticalMsg, "does not pass its schema"));
}

// A change the file does not take is answered so at once, the record goes
// back to what the file holds, and nothing writes it later: the file holds
// failover 0, the service's failover request 1 is not taken, the operator
// then switches failover off (0 written), and the file, the record and a
// new read all say 0 from then on, with no write of the store's own after.
TEST_F(StoreSharing, ANotTakenChangeIsAnsweredWithWhatTheFileHoldsAndNeverWrittenLater) {
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    Store service;
    ASSERT_TRUE(service.readXML(type));
    ASSERT_EQ(service.getPlayerFailOverValue(), 0);
    service.failWith = EIO;
    std::vector<bool> told;
    service.requestFailOverValue(1, [&](bool written) { told.push_back(written); });
    service.setAdvanceSetting(1, 95);
    EXPECT_FALSE(service.writeXML(type));
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_EQ(service.getPlayerFailOverValue(), 0) << "the record holds what the file holds";
    EXPECT_EQ(service.getAdvanceSetting()[1], 0);
    EXPECT_EQ(service.getAdvanceSetting()[2], 60);
    EXPECT_TRUE(service.readXML(type));
    EXPECT_EQ(service.getPlayerFailOverValue(), 0);

    service.failWith = 0;
    EXPECT_TRUE(service.writePlayerFailOverValue(0));
    const int puts = service.putsOf(type);
    // Nothing of the refused change is left to be written: another write
    // of nothing changed puts nothing, and the file keeps the operator's 0.
    EXPECT_TRUE(service.writeXML(type));
    EXPECT_EQ(service.putsOf(type), puts);
    Store next;
    ASSERT_TRUE(next.readXML(type));
    EXPECT_EQ(next.getPlayerFailOverValue(), 0);
    EXPECT_EQ(next.getAdvanceSetting()[2], 60);
    EXPECT_EQ(reboots(), 0);
}

}  // namespace
}  // namespace storetest
