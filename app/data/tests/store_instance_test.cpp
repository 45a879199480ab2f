// The process's one store: made at its first use, each file read at the first
// use of its values.
#include "store_test_support.h"

namespace storetest {
namespace {

class Instance : public StoreTest {};

std::vector<std::string> readOrder(const std::vector<Message>& lines) {
    std::vector<std::string> order;
    for (const auto& m : lines)
        if (m.text.rfind("Path : ", 0) == 0) {
            const std::string name = m.text.substr(m.text.rfind('/') + 1);
            if (order.empty() || order.back() != name) order.push_back(name);
        }
    return order;
}

// The only test of this program that makes the process's store. Its first
// use reads what the window needs before its first paint; each other file
// is read when its values are first asked for, the rest when the window
// asks, in the start's order, and none twice.
TEST_F(Instance, TheFirstUseReadsTheCapabilitiesAndSettingsTheRestWhenAsked) {
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" ServerMonitorCapability=\"1\"/>");
    put(kAdvanced, "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"45\" PlayerFailOverValue=\"1\"/>", 0,
        0666);
    put(kAppList, "<ArrayOfWdtApplication><WdtApplication><Name>player</Name></WdtApplication></ArrayOfWdtApplication>",
        kDesktopUid);
    {
        AsDesktopUser desktop;
        data::XMLReadWriteController* store = data::XMLReadWriteController::Inst();
        EXPECT_EQ(store, data::XMLReadWriteController::Inst());
        EXPECT_EQ(readOrder(messages()), (std::vector<std::string>{kDependency, kAdvanced}));
        EXPECT_EQ(store->getPltDependencySetting(), 1);
        EXPECT_EQ(store->getIsServerMonitorSupport(), 1);
        EXPECT_EQ(store->getAdvanceSetting()[2], 45);
        EXPECT_EQ(store->getPlayerFailOverValue(), 1);
        EXPECT_EQ(readOrder(messages()), (std::vector<std::string>{kDependency, kAdvanced}));

        ASSERT_EQ(store->getXMLAppData().size(), 1);
        EXPECT_EQ(store->getXMLAppData()[0].getName(), QStringLiteral("player"));
        EXPECT_EQ(readOrder(messages()), (std::vector<std::string>{kDependency, kAdvanced, kAppList}));

        store->readRemainingFiles();
        store->readRemainingFiles();
        EXPECT_EQ(readOrder(messages()),
                  (std::vector<std::string>{kDependency, kAdvanced, kAppList, kEdid, kState, kPaired, kServerList}));
    }
    EXPECT_EQ(reboots(), 0);
}

}  // namespace
}  // namespace storetest
