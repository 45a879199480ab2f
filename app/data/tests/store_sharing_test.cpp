// The advanced settings between the two programs, and a start after a list
// was cut short.
#include <atomic>
#include <chrono>
#include <thread>

#include "XMLReadWriteControllerbase.h"
#include "platform/files.h"
#include "store_test_support.h"

namespace storetest {
namespace {

class Sharing : public StoreTest {};

// The service's store (root) checks and reads the file while the desktop
// program rewrites it: every read sees a whole document.
TEST_F(Sharing, TheServiceNeverSeesAHalfWrittenAdvancedSettingsFile) {
    put(kAdvanced, configText(kAdvanced), 0, 0666);
    struct ServiceStore : dataB::XMLReadWriteControllerbase {};
    ServiceStore service;
    Store desktop;
    ASSERT_TRUE(desktop.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, failedReads{0};
    std::thread reader([&] {
        while (writing) {
            if (service.readXML(XMLFileType::WDT_ADVANCED_SETTING))
                ++reads;
            else
                ++failedReads;
        }
    });
    constexpr int kWrites = 300;
    int written = 0;
    for (int i = 0; i < kWrites; ++i) {
        // Long and short in turn, so a torn write could not pass and takes
        // long enough to be seen. A reader that never pauses can keep the
        // lock past a writer's bound on a loaded machine: such a save is
        // refused and, as an operator would, made again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            desktop.setAppPath(QString(i % 2 ? 200000 : i % 37, QLatin1Char('p')));
            desktop.setAdvanceSetting(i % 2, 60 + i);
            if (desktop.writeXML(XMLFileType::WDT_ADVANCED_SETTING)) {
                ++written;
                break;
            }
        }
    }
    writing = false;
    reader.join();
    EXPECT_EQ(written, kWrites);
    // A save is refused only for the lock, never for what the file held.
    EXPECT_FALSE(logged(QtCriticalMsg, "Error While Reading the File"));
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(failedReads.load(), 0);
    EXPECT_EQ(reboots(), 0);
    EXPECT_FALSE(logged(QtInfoMsg, "Invalid Schema"));
    EXPECT_TRUE(passesSchema(kAdvancedSchema, read(kAdvanced).value_or("")));
    EXPECT_EQ(service.getAdvanceSetting()[2] >= 60, true);
}

TEST_F(Sharing, AListCutShortAtStartIsRestoredOnceAndTheNextStartIsQuiet) {
    put(kAdvanced, configText(kAdvanced), 0, 0666);
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\"/>");
    const std::string whole =
        "<ArrayOfWdtApplication>\n <WdtApplication>\n  <Name>player</Name>\n </WdtApplication>\n"
        "</ArrayOfWdtApplication>\n";
    put(kAppList, whole.substr(0, whole.size() / 2), kDesktopUid);
    board().remove(working(kAppList + ".copy"));  // nothing to read it from
    {
        AsDesktopUser desktop;
        Store first;
        first.readSettingsFiles();
        EXPECT_TRUE(first.getXMLAppData().isEmpty());
        EXPECT_EQ(first.getPltDependencySetting(), 1);
    }
    EXPECT_TRUE(logged(QtInfoMsg, "Invalid Application Format Schema - xml file type - [0] exists"));
    EXPECT_EQ(read(kAppList), configText(kAppList));
    EXPECT_EQ(statOf(working(kAppList)).st_uid, kDesktopUid);
    EXPECT_EQ(reboots(), 1);
    {
        AsDesktopUser desktop;
        Store next;
        next.readSettingsFiles();
    }
    EXPECT_EQ(reboots(), 1);
}

}  // namespace
}  // namespace storetest
