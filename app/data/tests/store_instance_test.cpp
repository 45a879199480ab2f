// The process's one store: made and filled at its first use.
#include "store_test_support.h"

namespace storetest {
namespace {

class Instance : public StoreTest {};

// The only test of this program that makes the process's store.
TEST_F(Instance, TheFirstUseReadsEveryFileCapabilitiesFirst) {
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" ServerMonitorCapability=\"1\"/>");
    put(kAdvanced, "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"45\" PlayerFailOverValue=\"1\"/>", 0,
        0666);
    put(kAppList, "<ArrayOfWdtApplication><WdtApplication><Name>player</Name></WdtApplication></ArrayOfWdtApplication>",
        kDesktopUid);
    data::XMLReadWriteController* store = nullptr;
    {
        AsDesktopUser desktop;
        store = data::XMLReadWriteController::Inst();
    }
    EXPECT_EQ(store, data::XMLReadWriteController::Inst());
    EXPECT_EQ(store->getPltDependencySetting(), 1);
    EXPECT_EQ(store->getIsServerMonitorSupport(), 1);
    EXPECT_EQ(store->getAdvanceSetting()[2], 45);
    EXPECT_EQ(store->getPlayerFailOverValue(), 1);
    ASSERT_EQ(store->getXMLAppData().size(), 1);
    EXPECT_EQ(store->getXMLAppData()[0].getName(), QStringLiteral("player"));
    EXPECT_EQ(reboots(), 0);

    std::vector<std::string> order;
    for (const auto& m : messages())
        if (m.text.rfind("Path : ", 0) == 0) {
            const std::string name = m.text.substr(m.text.rfind('/') + 1);
            if (order.empty() || order.back() != name) order.push_back(name);
        }
    EXPECT_EQ(order, (std::vector<std::string>{kDependency, kAdvanced, kEdid, kAppList, kState, kPaired, kServerList}));
}

}  // namespace
}  // namespace storetest
