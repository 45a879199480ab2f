#include <gtest/gtest.h>

#include <array>

#include "boardio/boardio.h"
#include "boardmgr/hw_io_manager.h"
#include "dmi/dmi_data.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "fan/fan_capability.h"
#include "manager_test_support.h"
#include "model_test_support.h"

namespace {

using boardmgr_test::ModelBoard;
using emu::testing::BoardTest;

TEST_F(BoardTest, DmiRecordParsesByPosition) {
    DmiData d;
    //                    0   4 5 6       14 16 18 21
    EXPECT_EQ(d.ParseDmiData("NOLV37xxxxxxxx4112596"
                             "31045"),
              1);
    EXPECT_TRUE(d.mDmiStringAvailable);
    EXPECT_EQ(d.mOemPrefix, "NOLV");
    EXPECT_EQ(d.mNumber4, 3);
    EXPECT_EQ(d.mNumber5, 7);
    EXPECT_EQ(d.mGPIOSource, 41);
    EXPECT_EQ(d.mNumber16, 12);
    EXPECT_EQ(d.mNumber18, 5);
    EXPECT_EQ(d.mNumber19, 9);
    EXPECT_EQ(d.mNumber20, 6);
    EXPECT_EQ(d.mFanMapText, "31045");
}

TEST_F(BoardTest, DmiRecordEdgeCases) {
    struct Case {
        std::string text;
        int result;
        bool available;
        std::string fanMap;
    };
    const Case cases[] = {
        {"NOLV10xxxxxxxx10000000", 1, true, "0"},
        {"NOLV10xxxxxxxx1000000", 1, true, ""},                // exactly 21 characters
        {"NOLV10xxxxxxxx100000", 0, false, ""},                // 20: the last number is missing
        {"NOLV10xxxxxxxx1000000123456789", 1, true, "12345"},  // the fan map is five characters at most
        {"nolv10xxxxxxxx1000000", -2, false, ""},              // the prefix is case-sensitive
        {"ABCD10xxxxxxxx1000000", -2, false, ""},
        {"", 0, false, ""},
        {"NOLVx0xxxxxxxx1000000", 0, false, ""},  // not a number
        {"NOLV1 xxxxxxxx 900000", 0, false, ""},  // a blank alone is no number
        {"NOLV10xxxxxxxx 900000", 1, true, ""},   // leading blank before a digit reads
    };
    for (const auto& c : cases) {
        DmiData d;
        EXPECT_EQ(d.ParseDmiData(c.text), c.result) << c.text;
        EXPECT_EQ(d.mDmiStringAvailable, c.available) << c.text;
        EXPECT_EQ(d.mFanMapText, c.fanMap) << c.text;
    }
}

TEST_F(BoardTest, AForeignOrBrokenRecordIsLogged) {
    boardio::ResetLoggerForTesting();
    DmiData d;
    d.ParseDmiData("NOLV10xxxxxxxx100000");
    d.ParseDmiData("nolv10xxxxxxxx1000000");
    auto log = board().readFile("/var/log/brivanta/log.txt").value_or("");
    EXPECT_NE(log.find("[ModelInfo] : ParseDmiData , Error :"), std::string::npos);
    EXPECT_NE(log.find("[ModelInfo] : ParseDmiData , Not NOLV Related Model"), std::string::npos);
}

using Map = std::array<int, 5>;

Map mapOf(ModelInfo& m) { return m.GetFanIdMapping(); }

TEST(FanIdMap, BuiltFromTheDmiFanMap) {
    struct Case {
        int model;
        std::string fanMap;
        Map want;
    };
    const Case cases[] = {
        {5, "20000", {1, 1, -1, -1, -1}},   // "0" keeps fan index 0 and 1 only
        {5, "12345", {0, 1, 2, 3, 4}},      // Super I/O fans: firmware fan d is io fan d - 1
        {5, "19x00", {0, -1, -1, -1, -1}},  // anything else: no such fan
        {12, "10000", {0, 1, 2, -1, -1}},   // model 12 always has fan index 2
        {12, "10400", {0, 1, 3, -1, -1}},  {28, "31045", {1, 0, -1, 2, -1}},  // EC fans through the model's table
        {26, "12345", {0, 4, 1, 2, 3}},    {30, "12345", {0, 1, -1, -1, -1}},
        {16, "12345", {0, -1, 1, 2, -1}},  // any other EC board
    };
    for (const auto& c : cases) {
        ModelBoard b(c.model);
        b.setOemRecord(emu_models::oemRecord(10, c.fanMap));
        ModelInfo& m = b.identify();
        EXPECT_TRUE(m.isFanIdMappingBuilt());
        EXPECT_EQ(mapOf(m), c.want) << "model " << c.model << " map " << c.fanMap;
    }
}

TEST(FanIdMap, FanIndexOutsideTheMapHasNoFan) {
    ModelBoard b(5);
    b.setOemRecord(emu_models::oemRecord(10, "12345"));
    ModelInfo& m = b.identify();
    EXPECT_EQ(m.GetIoFanId(0), 0);
    EXPECT_EQ(m.GetIoFanId(4), 4);
    // The sensor read of fan id 6 asks for index 5: no fan, not past the map.
    EXPECT_EQ(m.GetIoFanId(5), -1);
    EXPECT_EQ(m.GetIoFanId(-1), -1);
    EXPECT_EQ(m.GetIoFanId(1000), -1);
}

// Without a DMI fan map the firmware's fan tables say which fans exist; they
// are known only once libboardio is initialised, which the adapter does
// after ModelInfo is built. The map waits for them instead of staying at its
// unbuilt values.
TEST(FanIdMap, WithoutADmiMapItIsBuiltOnceTheFirmwareTablesAreAvailable) {
    struct Case {
        int model;
        bool ec;
        std::vector<int> fans;  // fan indexes the firmware's preset tables have curves for
        Map want;
    };
    const Case cases[] = {
        {16, true, {0, 2, 3}, {0, -1, 1, 2, -1}},  // EC fans through the firmware fan numbers
        {5, false, {0, 1, 4}, {0, 1, -1, -1, 4}},  // Super I/O fans keep their index
    };
    for (const auto& c : cases) {
        boardio::FanCtrl::ResetFanTablesForTesting();
        ModelBoard b(c.model);
        b.removeOemRecord();
        const int block = c.ec ? 12 : 8;
        std::vector<uint8_t> table(5 * static_cast<size_t>(block), 0);
        for (int f : c.fans) table[static_cast<size_t>(f * block)] = 40;
        for (const char* name : {"NSMF", "NSMF_NM", "NSMF_SL", "NSMF_PF"})
            emu::fwsetup::setOptionData(b.board(), name, table);

        ModelInfo& m = b.identify();
        EXPECT_FALSE(m.isFanIdMappingBuilt());
        // Not asked before libboardio can answer: no failed call, no error line.
        EXPECT_FALSE(b.logged("No avaiable gPtrIoControl"));
        EXPECT_FALSE(b.logged("[error]"));
        // An unbuilt map names no fan (its raw entries would say io fan 0).
        EXPECT_EQ(m.GetIoFanId(1), -1);
        EXPECT_EQ(mapOf(m), (Map{-1, -1, -1, -1, -1}));

        ASSERT_EQ(c.ec ? InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC) : InitTeskIoLib_SIO(0, GPIO_TYPE_SMBUS1), 1);
        EXPECT_TRUE(m.BuildFanIdMapping());
        EXPECT_EQ(mapOf(m), c.want) << "model " << c.model;
        EXPECT_TRUE(b.logged("ConvertedFanId2IoFanId mFanIdMapping[4] = " + std::to_string(c.want[4])));

        // Built once: later table changes do not move it.
        emu::fwsetup::setOptionData(b.board(), "NSMF_NM", std::vector<uint8_t>(5 * static_cast<size_t>(block), 0));
        EXPECT_EQ(mapOf(m), c.want);

        // A ModelInfo made while libboardio is initialised builds it at its first use.
        ModelInfo second;
        EXPECT_EQ(second.GetFanIdMapping(), c.want);
        EXPECT_TRUE(second.isFanIdMappingBuilt());
        UninitTeskIoLib();
    }
    boardio::FanCtrl::ResetFanTablesForTesting();
}

// Once the initialised libboardio could not read the firmware's fan tables
// (asked at the first lookup, not at the set-up), that answer stands: later
// lookups do not run the firmware tool again, and the failure is not logged
// at every lookup.
TEST(FanIdMap, AFailedAnswerOfTheInitialisedLibraryIsKeptAndLoggedOnce) {
    boardmgr_test::ManagerBoard b(16);
    emu::removeDmiOemString(b.board(), 8);
    for (const char* name : {"NSMF", "NSMF_NM", "NSMF_SL", "NSMF_PF"})
        emu::fwsetup::injectFailure(b.board(), emu::fwsetup::Failure::NonZeroExit, name);
    auto tableReads = [&] {
        int n = 0;
        for (const auto& call : b.board().toolCalls())
            n += call.size() > 2 && call[0].find("LTeskIotSetupMod") != std::string::npos &&
                 call[2].rfind("NSMF", 0) == 0;
        return n;
    };
    TeskCHwIoManager manager;
    ASSERT_TRUE(manager.isModelSupported());
    EXPECT_EQ(tableReads(), 0) << "the set-up asks the firmware nothing";
    auto lookups = [&] {
        for (unsigned int fan = 0; fan < 5; ++fan) {
            bool present = true;
            EXPECT_EQ(manager.GetFanControlFanSupport(fan, &present), 1);
            EXPECT_FALSE(present);
        }
        int rpm = 0;
        manager.HwmGetFanSpeed(1, &rpm);
    };
    lookups();
    const int readsAtFirstUse = tableReads();
    ASSERT_GT(readsAtFirstUse, 0) << "the first lookup asks for the tables";
    const int failuresAtFirstUse = b.logCount("ModelInfo", "Convert FanId to SIO Fail");
    EXPECT_LE(failuresAtFirstUse, 2);

    for (int round = 0; round < 3; ++round) lookups();
    EXPECT_EQ(tableReads(), readsAtFirstUse);
    EXPECT_EQ(b.logCount("ModelInfo", "Convert FanId to SIO Fail"), failuresAtFirstUse);
}

TEST(FanIdMap, FirmwareFanNumbersOfEcBoards) {
    ModelBoard b(0);
    ModelInfo& m = b.identify();
    struct Case {
        int model;
        std::array<int, 7> want;  // for firmware fan 0..6
    };
    const Case cases[] = {
        {26, {-1, 0, 4, 1, 2, 3, -1}},   {28, {-1, 0, 3, 1, 2, -1, -1}}, {30, {-1, 0, 1, -1, -1, -1, -1}},
        {16, {-1, 0, -1, 1, 2, -1, -1}}, {0, {-1, 0, -1, 1, 2, -1, -1}},
    };
    for (const auto& c : cases) {
        m.mCurrentModelType = c.model;
        for (int d = 0; d <= 6; ++d) EXPECT_EQ(m.TransferDmiFanId2EcFanId(d), c.want[d]) << c.model << "/" << d;
    }
}

}  // namespace
