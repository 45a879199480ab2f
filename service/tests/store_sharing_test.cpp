// The store between threads, and the advanced-settings file between the
// service and the desktop program.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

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
    board().setVirtualSleep(true);
    // The desktop program in the middle of its own write.
    platform::UniqueFd desktop(platform::host().open(workingPath(XMLFileType::WDT_ADVANCED_SETTING), O_RDWR));
    ASSERT_EQ(platform::host().flock(desktop.get(), LOCK_EX), 0);

    Store store;
    store.setAdvanceSetting(1, 90);
    timespec start = platform::host().now(CLOCK_MONOTONIC);
    EXPECT_TRUE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
    timespec end = platform::host().now(CLOCK_MONOTONIC);
    // It waited, then went on: the main thread also feeds the watchdog.
    EXPECT_GE((end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec), 200'000'000LL);
    EXPECT_TRUE(logged(QtWarningMsg, "within 200 ms"));

    ASSERT_EQ(platform::host().flock(desktop.get(), LOCK_UN), 0);
    EXPECT_EQ(inode(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_EQ(workingMode(XMLFileType::WDT_ADVANCED_SETTING), 0666u);
    EXPECT_NE(working(XMLFileType::WDT_ADVANCED_SETTING)->find("TimeOutValue=\"90\""), std::string::npos);

    // A repair rewrites it in place too.
    writeWorking(XMLFileType::WDT_ADVANCED_SETTING, "<Damaged/>", 0666);
    const ino_t damaged = inode(XMLFileType::WDT_ADVANCED_SETTING);
    EXPECT_FALSE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING), defaultText(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(inode(XMLFileType::WDT_ADVANCED_SETTING), damaged);
    EXPECT_EQ(workingMode(XMLFileType::WDT_ADVANCED_SETTING), 0666u);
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

}  // namespace
}  // namespace storetest
