// The board questions on the settings store's failover list, read from the
// shipped default copy.
#include <gtest/gtest.h>

#include "store_test_support.h"
#include "wmi/kyb_wmi_methods.h"

namespace storetest {
namespace {

class StoredFailoverList : public StoreTest {
protected:
    // The WMI device is closed first and the base teardown runs last, so the close still happens
    // with the base fixture's set-up in place.
    void TearDown() override {
        close_wmi_device();
        StoreTest::TearDown();
    }
};

TEST_F(StoredFailoverList, TheShippedListPassesItsSchemaAndDecides) {
    const auto shipped = defaultText(XMLFileType::KYB_PLAYER_FAILOVER);
    EXPECT_TRUE(passesSchema(XMLFileType::KYB_PLAYER_FAILOVER, shipped));
    writeWorking(XMLFileType::KYB_PLAYER_FAILOVER, shipped);
    auto* store = dataB::XMLReadWriteControllerbase::Inst();
    ASSERT_TRUE(store->readXML(XMLFileType::KYB_PLAYER_FAILOVER));
    EXPECT_EQ(store->getPlayerFailoverCapableList(), (QStringList{"KYBM1", "KYBM2", "KYBM3"}));

    KybWmiMethods wmi;  // the store's list and dmidecode
    // One object answers for both boards, so the BIOS version has to be read again for each
    // question. KYBM2 is on the list and 1 gives true; KYBM4 is not and 1 gives false, while 0
    // still gives true there.
    board().writeFile("/sys/class/dmi/id/bios_version", "KYBM2.1.00\n");
    EXPECT_TRUE(wmi.CheckPlatformCapabilityWithBoardID(1));
    board().writeFile("/sys/class/dmi/id/bios_version", "KYBM4.1.00\n");
    EXPECT_FALSE(wmi.CheckPlatformCapabilityWithBoardID(1));
    EXPECT_TRUE(wmi.CheckPlatformCapabilityWithBoardID(0));
}

}  // namespace
}  // namespace storetest
