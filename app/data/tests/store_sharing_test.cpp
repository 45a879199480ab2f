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

// The desktop program reads the file while the service, its one writer,
// replaces it again and again (long and short documents in turn): every
// read sees a whole document, and no writer waits on a reader.
TEST_F(Sharing, TheDesktopNeverSeesAHalfWrittenAdvancedSettingsFile) {
    put(kAdvanced, configText(kAdvanced), 0, 0644);
    struct ServiceStore : dataB::XMLReadWriteControllerbase {};
    ServiceStore service;
    ASSERT_TRUE(service.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, failedReads{0};
    std::thread reader([&] {
        while (writing) {
            Store desktop;
            if (desktop.readXML(XMLFileType::WDT_ADVANCED_SETTING) && desktop.getAdvanceSetting()[2] >= 60)
                ++reads;
            else
                ++failedReads;
        }
    });
    constexpr int kWrites = 300;
    int written = 0;
    for (int i = 0; i < kWrites; ++i) {
        service.setAppPath(QString(i % 2 ? 20000 : i % 37, QLatin1Char('p')));
        service.setAdvanceSetting(i % 2, 60 + i);
        if (service.writeXML(XMLFileType::WDT_ADVANCED_SETTING)) ++written;
    }
    writing = false;
    reader.join();
    EXPECT_EQ(written, kWrites);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(failedReads.load(), 0);
    EXPECT_EQ(reboots(), 0);
    EXPECT_FALSE(logged(QtInfoMsg, "Invalid Schema"));
    EXPECT_TRUE(passesSchema(kAdvancedSchema, read(kAdvanced).value_or("")));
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
