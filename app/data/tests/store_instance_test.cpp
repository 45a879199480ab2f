// The process's one store: made at its first use, every file read then, in
// the start's order, none twice.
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
// use reads every file before it returns (the window is made after it, so
// the start has decided on each before its first paint); later uses read
// nothing.
TEST_F(Instance, TheFirstUseReadsEveryFileOnce) {
    put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" ServerMonitorCapability=\"1\"/>");
    put(kAdvanced, "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"45\" PlayerFailOverValue=\"1\"/>", 0,
        0666);
    put(kAppList, "<ArrayOfWdtApplication><WdtApplication><Name>player</Name></WdtApplication></ArrayOfWdtApplication>",
        kDesktopUid);
    {
        AsDesktopUser desktop;
        data::XMLReadWriteController* store = data::XMLReadWriteController::Inst();
        // Advanced.settings.xml is read without a path line: the failover
        // page reads it again at each answer, which any local user can send.
        const std::vector<std::string> all{kDependency, kEdid, kAppList, kState, kPaired, kServerList};
        EXPECT_EQ(readOrder(messages()), all);
        EXPECT_EQ(store, data::XMLReadWriteController::Inst());
        EXPECT_EQ(store->getPltDependencySetting(), 1);
        EXPECT_EQ(store->getIsServerMonitorSupport(), 1);
        EXPECT_EQ(store->getAdvanceSetting()[2], 45);
        EXPECT_EQ(store->getPlayerFailOverValue(), 1);
        ASSERT_EQ(store->getXMLAppData().size(), 1);
        EXPECT_EQ(store->getXMLAppData()[0].getName(), QStringLiteral("player"));
        EXPECT_EQ(readOrder(messages()), all);
    }
    EXPECT_EQ(reboots(), 0);
}

}  // namespace
}  // namespace storetest
