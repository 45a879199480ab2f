// What the store takes from the service's files beyond the read table.
#include <cstring>

#include "store_test_support.h"

namespace storetest {
namespace {

class ServiceFiles : public StoreTest {};

TEST_F(ServiceFiles, AdvancedSettingsWithoutTheFailoverValueReadItAsZero) {
    put(kAdvanced, "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"0\" TimeOutValue=\"60\" ApplicationPath=\"\"/>", 0, 0666);
    Store store;
    EXPECT_EQ(store.getPlayerFailOverValue(), -1);
    AsDesktopUser desktop;
    EXPECT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(store.getPlayerFailOverValue(), 0);
    EXPECT_EQ(store.getAdvanceSetting()[0], 1);
}

TEST_F(ServiceFiles, AnEmptyDeviceStateIsValidButReadsNothing) {
    put(kState, "");
    Store store;
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.readXML(XMLFileType::KYB_STATE));
    }
    EXPECT_TRUE(logged(QtInfoMsg, "Success - Document is Valid but file is empty: " + working(kState)));
    EXPECT_EQ(store.getCurrentState(), -1);
    EXPECT_EQ(store.getDisplayMessage(), -1);
    EXPECT_FALSE(logged(QtInfoMsg, "Invalid Schema"));
}

TEST_F(ServiceFiles, AnInvalidPairTableIsLoggedAndLeftToTheService) {
    put(kPaired, "<ConfiguredKYBKeysDetails><Wrong/></ConfiguredKYBKeysDetails>");
    Store store;
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.readXML(XMLFileType::PAIRED_INFO));
    }
    EXPECT_TRUE(logged(QtInfoMsg, "Invalid Schema - xml file type - [7] exists"));
    EXPECT_EQ(read(kPaired), "<ConfiguredKYBKeysDetails><Wrong/></ConfiguredKYBKeysDetails>");
    EXPECT_TRUE(store.getConfiguredPairedInfoSaved().isEmpty());
    EXPECT_EQ(reboots(), 0);
}

TEST_F(ServiceFiles, EdidRecordsLedByAnotherElementAreNotRead) {
    const std::string text = "<EDIDInfo><Other/><Detail manufacture_name=\"ACME\" EDID=\"e1\"/></EDIDInfo>";
    put(kEdid, text);
    Store store;
    AsDesktopUser desktop;
    EXPECT_FALSE(store.readXML(XMLFileType::EDID_SETTING));
    // Without the check too: the records must come first.
    EXPECT_FALSE(store.parseXMLFile(XMLFileType::EDID_SETTING));
    EXPECT_TRUE(store.getEdidMap().isEmpty());
    EXPECT_EQ(read(kEdid), text);
    EXPECT_EQ(reboots(), 0);
}

TEST_F(ServiceFiles, EdidRecordsOfOneDisplayKeepTheLastMaker) {
    put(kEdid, "<EDIDInfo><Detail manufacture_name=\"Old\" EDID=\"e1\"/><Detail manufacture_name=\"New\" "
               "EDID=\"e1\"/></EDIDInfo>");
    Store store;
    AsDesktopUser desktop;
    EXPECT_TRUE(store.readXML(XMLFileType::EDID_SETTING));
    EXPECT_EQ(store.getEdidMap(), (QMap<QByteArray, QByteArray>{{"e1", "New"}}));
    EXPECT_TRUE(logged(QtInfoMsg, "EDID MD5 Info e1, Manufacture Info:: Old"));
}

TEST_F(ServiceFiles, PairKeysAreCutToThirtyTwoBytesAndZeroFilled) {
    const std::string key31(31, 'a');
    const std::string key40 = std::string(32, 'b') + "cccccccc";
    put(kPaired, "<ConfiguredKYBKeysDetails><PairedKYBsDetailTag SelfKybKey=\"" + key31 + "\" PairedKYBKey=\"" +
                     key40 + "\"/></ConfiguredKYBKeysDetails>");
    Store store;
    {
        AsDesktopUser desktop;
        EXPECT_TRUE(store.readXML(XMLFileType::PAIRED_INFO));
    }
    const auto paired = store.getConfiguredPairedInfoSaved();
    ASSERT_EQ(paired.size(), 1);
    EXPECT_EQ(std::string(paired[0].SelfKybKey), key31);
    EXPECT_EQ(paired[0].SelfKybKey[31], '\0');
    EXPECT_EQ(paired[0].SelfKybKey[32], '\0');
    EXPECT_EQ(std::string(paired[0].PairedKYBKey), std::string(32, 'b'));
    EXPECT_EQ(paired[0].ipAddress, 0u);
    EXPECT_EQ(paired[0].heartbeatStatus, 0);
}

TEST_F(ServiceFiles, TheServicesFilesAreNeverWrittenHere) {
    const std::pair<Type, std::string> files[] = {{XMLFileType::WDT_PLT_DEPENDENCY, kDependency},
                                                  {XMLFileType::EDID_SETTING, kEdid},
                                                  {XMLFileType::KYB_STATE, kState},
                                                  {XMLFileType::PAIRED_INFO, kPaired}};
    giveFolderToDesktopUser();
    put(kState, "<Unexpected/>", kDesktopUid, 0666);  // even one this user could write
    Store store;
    store.setPltDependencySetting(1);
    AsDesktopUser desktop;
    for (const auto& [type, name] : files) {
        SCOPED_TRACE(name);
        const auto before = read(name);
        EXPECT_FALSE(store.writeXML(type));
        EXPECT_EQ(read(name), before);
    }
    EXPECT_FALSE(store.writeWDTDependencySettingXML(XMLFileType::WDT_PLT_DEPENDENCY));
    EXPECT_FALSE(read(kDependency));
    EXPECT_FALSE(store.writeXML(XMLFileType::SAVED_TOPOLOGY));
    EXPECT_EQ(reboots(), 0);
}

TEST_F(ServiceFiles, FileNamesAreLoggedAndUnknownTypesHaveNone) {
    Store store;
    EXPECT_EQ(store.getXMLFileName(XMLFileType::KYB_PLAYER_FAILOVER), QString());
    EXPECT_EQ(store.getXMLFileName(XMLFileType::SERVER_MONITOR).toStdString(), working(kServerList));
    EXPECT_TRUE(logged(QtInfoMsg, "Path : " + working(kServerList)));
    EXPECT_FALSE(store.readXML(XMLFileType::SAVED_TOPOLOGY));
}

}  // namespace
}  // namespace storetest
