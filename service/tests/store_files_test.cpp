// Each file's content: what the writers produce, what the readers take.
#include <cstring>

#include "store_test_support.h"

namespace storetest {
namespace {

using dataB::XMLReadWriteControllerbase;

PairedInfoStruct pair(const char* self, const char* partner) {
    PairedInfoStruct p;
    std::strcpy(p.SelfKybKey, self);
    std::strcpy(p.PairedKYBKey, partner);
    return p;
}

const char* kKeyA = "0123456789abcdef0123456789abcdef";
const char* kKeyB = "fedcba9876543210fedcba9876543210";

class StoreFiles : public StoreTest {};

TEST_F(StoreFiles, EveryWrittenFilePassesItsSchemaAndReadsBack) {
    // Advanced settings are only ever rewritten: the shipped copy first.
    writeWorking(XMLFileType::WDT_ADVANCED_SETTING, defaultText(XMLFileType::WDT_ADVANCED_SETTING), 0666);
    Store out;
    out.setShowStartup(1);
    out.setAdvanceSetting(1, 45);
    out.setPlayerFailOverValue(1);
    out.setAppPath("/opt/panel app/bin");
    out.setPltDependencySetting(1);
    out.setDrvDependencySetting(1);
    out.setPlayerFailoverSetting(1);
    out.setHardwareLEDSupportSetting(1);
    out.setServerMonitorCapable(1);
    out.setAdvancedSettingCapable(1);
    out.setAlwaysWdtCapable(1);
    out.setKybDisplayState(4);
    out.setKybCurrentConfigurationState(7);
    out.setConfigToolStatus(1);
    const QList<st_edidDetail> displays = {{"md5-one", "Maker One"}, {"md5-two", "Maker & <Two>"}};
    out.setEDIDInfo(displays);
    out.setConfiguredKYBKeysInfoList({pair(kKeyA, kKeyB), pair(kKeyB, kKeyA)});

    const Type types[] = {XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::WDT_PLT_DEPENDENCY,
                          XMLFileType::EDID_SETTING, XMLFileType::KYB_STATE, XMLFileType::PAIRED_INFO};
    for (Type t : types) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(out.writeXML(t));
        auto text = working(t);
        ASSERT_TRUE(text);
        EXPECT_TRUE(passesSchema(t, *text)) << *text;
        EXPECT_EQ(text->rfind("<?xml", 0), std::string::npos);
        EXPECT_EQ(workingMode(t), 0644u);  // the advanced settings too: the service alone writes them
    }
    EXPECT_EQ(reboots(), 0);

    Store in;
    for (Type t : types) EXPECT_TRUE(in.readXML(t)) << t;
    EXPECT_EQ(std::vector<int>(in.getAdvanceSetting(), in.getAdvanceSetting() + 4), (std::vector<int>{1, 1, 45, 1}));
    EXPECT_EQ(in.getAppPath(), "/opt/panel app/bin");
    EXPECT_EQ(in.getPltDependencySetting(), 1);
    EXPECT_EQ(in.getDrvDependencySetting(), 1);
    EXPECT_EQ(in.getHardwareLEDSupportSetting(), 1);
    EXPECT_EQ(in.getServerMonitorCapable(), 1);
    EXPECT_EQ(in.getAdvancedSettingCapable(), 1);
    // Found anew at every start, never taken back from the file.
    EXPECT_EQ(in.getPlayerFailoverSetting(), 0);
    EXPECT_EQ(in.getAlwaysWdtCapable(), 0);
    EXPECT_EQ(in.getKybCurrentDisplayState(), 4);
    EXPECT_EQ(in.getKybCurrentConfigurationState(), 7);
    EXPECT_EQ(in.getConfigToolStatus(), 1);
    EXPECT_EQ(in.getEdidMap(), displays);
    auto pairs = in.getConfiguredPairedInfoSaved();
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_STREQ(pairs[0].SelfKybKey, kKeyA);
    EXPECT_STREQ(pairs[0].PairedKYBKey, kKeyB);
    EXPECT_STREQ(pairs[1].SelfKybKey, kKeyB);
    EXPECT_EQ(pairs[1].ipAddress, 0);
    EXPECT_EQ(pairs[1].heartbeatStatus, 0);
    // Writing the EDID list does not change the list read.
    EXPECT_TRUE(out.getEdidMap().isEmpty());
}

TEST_F(StoreFiles, AnEmptyEdidListWritesARootThatValidatesAndReadsAsNothing) {
    Store store;
    EXPECT_TRUE(store.writeXML(XMLFileType::EDID_SETTING));
    EXPECT_TRUE(passesSchema(XMLFileType::EDID_SETTING, working(XMLFileType::EDID_SETTING).value_or("")));
    EXPECT_FALSE(store.readXML(XMLFileType::EDID_SETTING));
    EXPECT_EQ(reboots(), 0);
}

TEST_F(StoreFiles, ReadersTakeWhatTheirElementsHold) {
    Store store;
    // Detail, another element, Detail: the list stops at the other one.
    writeWorking(XMLFileType::EDID_SETTING,
                 "<EDIDInfo><Detail EDID=\"a\" manufacture_name=\"A\"/><Other/>"
                 "<Detail EDID=\"b\" manufacture_name=\"B\"/></EDIDInfo>");
    ASSERT_TRUE(store.parseXMLFile(XMLFileType::EDID_SETTING));
    EXPECT_EQ(store.getEdidMap(), (QList<st_edidDetail>{{"a", "A"}}));
    EXPECT_TRUE(logged(QtInfoMsg, "EDID MD5 Info a, Manufacture Info:: A"));

    // A key of 40 characters keeps its first 32; a shorter one stays whole.
    writeWorking(XMLFileType::PAIRED_INFO,
                 "<ConfiguredKYBKeysDetails><PairedKYBsDetailTag SelfKybKey=\"" + std::string(kKeyA) +
                     "01234567\" PairedKYBKey=\"abc\"/></ConfiguredKYBKeysDetails>");
    ASSERT_TRUE(store.readXML(XMLFileType::PAIRED_INFO));
    auto pairs = store.getConfiguredPairedInfoSaved();
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_STREQ(pairs[0].SelfKybKey, kKeyA);
    EXPECT_STREQ(pairs[0].PairedKYBKey, "abc");

    // A failover list led by a comment reads as empty.
    writeWorking(XMLFileType::KYB_PLAYER_FAILOVER,
                 "<QeldPlayerFailoverCapability><!-- boards --><P>BOARD-A</P></QeldPlayerFailoverCapability>");
    EXPECT_FALSE(store.readXML(XMLFileType::KYB_PLAYER_FAILOVER));
    EXPECT_TRUE(store.getPlayerFailoverCapableList().isEmpty());
    writeWorking(XMLFileType::KYB_PLAYER_FAILOVER,
                 "<QeldPlayerFailoverCapability><P>BOARD-A</P><Q>BOARD-B</Q></QeldPlayerFailoverCapability>");
    EXPECT_TRUE(store.readXML(XMLFileType::KYB_PLAYER_FAILOVER));
    EXPECT_EQ(store.getPlayerFailoverCapableList(), (QStringList{"BOARD-A", "BOARD-B"}));

    // Missing and unreadable numbers are 0; the reader goes by element names.
    writeWorking(XMLFileType::KYB_STATE, "<AdvancedSetting EnableWDT=\"1\" TimeOutValue=\"soon\"/>");
    store.setAdvanceSetting(5, 5);
    EXPECT_TRUE(store.parseXMLFile(XMLFileType::KYB_STATE));
    EXPECT_EQ(store.getAdvanceSetting()[1], 1);
    EXPECT_EQ(store.getAdvanceSetting()[2], 0);
    writeWorking(XMLFileType::KYB_STATE, "<List><WdtApplication/></List>");
    EXPECT_FALSE(store.parseXMLFile(XMLFileType::KYB_STATE));
    EXPECT_EQ(reboots(), 0);
}

TEST_F(StoreFiles, AnEmptyPairListRemovesTheFile) {
    Store store;
    store.setConfiguredKYBKeysInfoList({pair(kKeyA, kKeyB)});
    ASSERT_TRUE(store.writeXML(XMLFileType::PAIRED_INFO));
    store.setConfiguredKYBKeysInfoList({});
    EXPECT_FALSE(store.writeXML(XMLFileType::PAIRED_INFO));
    EXPECT_FALSE(working(XMLFileType::PAIRED_INFO));
    EXPECT_TRUE(logged(QtInfoMsg, "configuredKYBInfoList.empty() [1]"));
    EXPECT_TRUE(store.DeleteXml(XMLFileType::PAIRED_INFO));
}

// What the wizard link hands on (display ids, pair keys) ends up in
// attributes; a document its schema or XML itself would reject at the next
// start is not written, and the file stays as it was.
TEST_F(StoreFiles, ADocumentItsSchemaRejectsIsNotWritten) {
    const struct {
        const char* name;
        Type type;
        void (*good)(Store&);
        void (*bad)(Store&);
    } cases[] = {
        {"pair keys with control characters", XMLFileType::PAIRED_INFO,
         [](Store& s) { s.setConfiguredKYBKeysInfoList({pair(kKeyA, kKeyB)}); },
         [](Store& s) { s.setConfiguredKYBKeysInfoList({pair("\x01\x02\x03" "bad\x1fkey", kKeyB)}); }},
        {"a display id with control characters", XMLFileType::EDID_SETTING,
         [](Store& s) { s.setEDIDInfo({{"P-ID", "EMU"}}); },
         [](Store& s) { s.setEDIDInfo({{"P\x02ID", "EMU"}}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store store;
        c.good(store);
        ASSERT_TRUE(store.writeXML(c.type));
        const auto before = working(c.type);
        c.bad(store);
        EXPECT_FALSE(store.writeXML(c.type));
        EXPECT_EQ(working(c.type), before);
        EXPECT_TRUE(logged(QtCriticalMsg, workingPath(c.type) + " not written: the new document does not pass"));
    }
    EXPECT_EQ(reboots(), 0);
}

// The failover switch is written alone: the watchdog values in the file
// stay the operator's, whatever this process holds (the watchdog switched
// off for a restart, say).
TEST_F(StoreFiles, TheFailoverValueIsWrittenWithTheFilesOtherValues) {
    writeWorking(XMLFileType::WDT_ADVANCED_SETTING,
                 "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"30\" PlayerFailOverValue=\"1\" "
                 "ApplicationPath=\"/opt/app\"/>\n",
                 0666);
    Store store;
    ASSERT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    store.getAdvanceSetting()[1] = 0;  // switched off in memory, as for a restart
    EXPECT_TRUE(store.writePlayerFailOverValue(0));
    Store in;
    ASSERT_TRUE(in.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(std::vector<int>(in.getAdvanceSetting(), in.getAdvanceSetting() + 4), (std::vector<int>{1, 1, 30, 0}));
    EXPECT_EQ(in.getAppPath(), "/opt/app");
    // What the process holds stays as it was, but for the new value.
    EXPECT_EQ(std::vector<int>(store.getAdvanceSetting(), store.getAdvanceSetting() + 4),
              (std::vector<int>{1, 0, 30, 0}));
    EXPECT_EQ(store.getAppPath(), "/opt/app");
    EXPECT_EQ(reboots(), 0);
}

TEST_F(StoreFiles, PathsAndTheirLogLines) {
    Store store;
    EXPECT_EQ(store.getXMLFileName(XMLFileType::KYB_STATE).toStdString(), workingPath(XMLFileType::KYB_STATE));
    EXPECT_TRUE(store.getXMLFileName(XMLFileType::SAVED_TOPOLOGY).isEmpty());
    EXPECT_TRUE(logged(QtInfoMsg, "Path : " + workingPath(XMLFileType::KYB_STATE)));
    EXPECT_TRUE(logged(QtInfoMsg, "Path : "));
    EXPECT_FALSE(store.readXML(XMLFileType::SAVED_TOPOLOGY));
    EXPECT_FALSE(store.writeXML(XMLFileType::SERVER_MONITOR));
    EXPECT_EQ(XMLReadWriteControllerbase::Inst(), XMLReadWriteControllerbase::Inst());
}

}  // namespace
}  // namespace storetest
