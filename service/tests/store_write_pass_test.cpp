// Writes asked for inside a pass: each file written once at its end, from
// the record as it stands then, its one result told to every caller.
#include <cerrno>
#include <cstring>

#include "settings_write_pass.h"
#include "store_test_support.h"

namespace storetest {
namespace {

using dataB::SettingsWritePass;

const char* kKeyA = "0123456789abcdef0123456789abcdef";
const char* kKeyB = "fedcba9876543210fedcba9876543210";

PairedInfoStruct pair(const char* self, const char* partner) {
    PairedInfoStruct p;
    std::strcpy(p.SelfKybKey, self);
    std::strcpy(p.PairedKYBKey, partner);
    return p;
}

class StoreWritePass : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        writeWorking(XMLFileType::WDT_ADVANCED_SETTING,
                     "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"30\" "
                     "ApplicationPath=\"/opt/panel\" PlayerFailOverValue=\"0\"/>\n",
                     0666);
        ASSERT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    }
    // A caller's write result, -1 until told.
    Store::WriteDone note(std::vector<int>& told) {
        const size_t at = told.size();
        told.push_back(-1);
        return [&told, at](bool written) { told[at] = written ? 1 : 0; };
    }
    std::string text(Type type) const { return working(type).value_or("(none)"); }

    Store store;
};

TEST_F(StoreWritePass, ChangesInOnePassEndInOneWriteOfEachFileWithTheLastDocument) {
    std::vector<int> told;
    {
        SettingsWritePass pass;
        for (int state = 1; state <= 6; ++state) {
            store.setKybDisplayState(state);
            EXPECT_TRUE(store.requestWrite(XMLFileType::KYB_STATE, note(told)));
            store.setConfiguredKYBKeysInfoList(QList<PairedInfoStruct>(state % 2 + 1, pair(kKeyA, kKeyB)));
            store.requestWrite(XMLFileType::PAIRED_INFO, note(told));
            store.requestFailOverValue(state % 2, note(told));
        }
        EXPECT_TRUE(store.puts.empty());
        EXPECT_EQ(told, std::vector<int>(18, -1));
        EXPECT_FALSE(working(XMLFileType::KYB_STATE));
    }
    EXPECT_EQ(store.putsOf(XMLFileType::KYB_STATE), 1);
    EXPECT_EQ(store.putsOf(XMLFileType::PAIRED_INFO), 1);
    EXPECT_EQ(store.putsOf(XMLFileType::WDT_ADVANCED_SETTING), 1);
    EXPECT_EQ(told, std::vector<int>(18, 1));
    EXPECT_NE(text(XMLFileType::KYB_STATE).find("CurrentKybDisplayState=\"6\""), std::string::npos);
    Store back;
    ASSERT_TRUE(back.readXML(XMLFileType::PAIRED_INFO));
    EXPECT_EQ(back.getConfiguredPairedInfoSaved().size(), 1);
    ASSERT_TRUE(back.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(back.getPlayerFailOverValue(), 0);

    // Outside a pass each request is a write of its own, told at once.
    store.requestWrite(XMLFileType::KYB_STATE, note(told));
    store.requestWrite(XMLFileType::KYB_STATE, note(told));
    EXPECT_EQ(store.putsOf(XMLFileType::KYB_STATE), 3);
    EXPECT_EQ(told, std::vector<int>(20, 1));
}

TEST_F(StoreWritePass, AFailedWriteIsToldToEveryCallerThatJoinedIt) {
    const std::string before = text(XMLFileType::WDT_ADVANCED_SETTING);
    store.failWith = EIO;
    std::vector<int> told;
    {
        SettingsWritePass pass;
        store.setKybDisplayState(3);
        store.requestWrite(XMLFileType::KYB_STATE, note(told));
        store.requestWrite(XMLFileType::KYB_STATE, note(told));
        store.whenWritten(XMLFileType::KYB_STATE, note(told));
        store.requestFailOverValue(1, note(told));
        store.requestWrite(XMLFileType::WDT_ADVANCED_SETTING, note(told));
        {
            SettingsWritePass inner;  // joins the outer pass
            store.requestWrite(XMLFileType::KYB_STATE, note(told));
        }
        EXPECT_TRUE(store.puts.empty());
    }
    EXPECT_EQ(store.putsOf(XMLFileType::KYB_STATE), 1);
    EXPECT_EQ(store.putsOf(XMLFileType::WDT_ADVANCED_SETTING), 1);
    EXPECT_EQ(told, std::vector<int>(6, 0));
    EXPECT_EQ(text(XMLFileType::WDT_ADVANCED_SETTING), before);
    EXPECT_FALSE(working(XMLFileType::KYB_STATE));
    EXPECT_TRUE(logged(QtCriticalMsg, "not written"));

    // With nothing marked there is nothing of the caller's to fail.
    store.whenWritten(XMLFileType::KYB_STATE, note(told));
    EXPECT_EQ(told.back(), 1);
}

// Reads and deletes of a marked file inside the pass meet what the pass
// will write, as they would have after a write made at once.
TEST_F(StoreWritePass, ReadsAndDeletesInThePassSeeTheMarkedChange) {
    store.setConfiguredKYBKeysInfoList({pair(kKeyB, kKeyA)});
    ASSERT_TRUE(store.writeXML(XMLFileType::PAIRED_INFO));
    store.setKybDisplayState(2);
    ASSERT_TRUE(store.writeXML(XMLFileType::KYB_STATE));
    store.puts.clear();
    std::vector<int> told;
    {
        SettingsWritePass pass;
        // The pair table: the read keeps the record, not the file's older table.
        store.setConfiguredKYBKeysInfoList({pair(kKeyA, kKeyB), pair(kKeyB, kKeyA)});
        store.requestWrite(XMLFileType::PAIRED_INFO, note(told));
        EXPECT_TRUE(store.readXML(XMLFileType::PAIRED_INFO));
        EXPECT_EQ(store.getConfiguredPairedInfoSaved().size(), 2);
        // The device state: marked, then deleted; the delete is its last word.
        store.setKybDisplayState(5);
        store.requestWrite(XMLFileType::KYB_STATE, note(told));
        EXPECT_TRUE(store.DeleteXml(XMLFileType::KYB_STATE));
        // The failover value alone: the process's watchdog values (off, as
        // for a restart) are not the file's, and a read keeps the new value.
        store.getAdvanceSetting()[1] = 0;
        store.getAdvanceSetting()[2] = 0;
        store.requestFailOverValue(1, note(told));
        EXPECT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
        EXPECT_EQ(store.getPlayerFailOverValue(), 1);
        EXPECT_EQ(store.getAdvanceSetting()[1], 1);
    }
    EXPECT_EQ(told, std::vector<int>(3, 1));
    EXPECT_EQ(store.putsOf(XMLFileType::PAIRED_INFO), 1);
    EXPECT_EQ(store.putsOf(XMLFileType::KYB_STATE), 0);
    EXPECT_FALSE(working(XMLFileType::KYB_STATE));
    EXPECT_EQ(store.putsOf(XMLFileType::WDT_ADVANCED_SETTING), 1);
    Store back;
    ASSERT_TRUE(back.readXML(XMLFileType::PAIRED_INFO));
    EXPECT_EQ(back.getConfiguredPairedInfoSaved().size(), 2);
    ASSERT_TRUE(back.readXML(XMLFileType::WDT_ADVANCED_SETTING));
    EXPECT_EQ(std::vector<int>(back.getAdvanceSetting(), back.getAdvanceSetting() + 4),
              (std::vector<int>{1, 1, 30, 1}));
}

}  // namespace
}  // namespace storetest
