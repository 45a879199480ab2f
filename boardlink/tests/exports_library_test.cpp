// libboardlink.so: what it exports and links, and the handle interface's
// own rules (null handle, one client per process, no daemon).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "board_fixture.h"
#include "board_workdir.h"
#include "boardlink/boardlink.h"
#include "handle_names.h"
#include "platform/process.h"
#include "queue_quota.h"

namespace {

// Every exported name is one of the handle interface (libboardmgr's sixty
// functions, its own creation and disposal, and registration), and only
// functions are exported.
TEST(BoardlinkSharedLibrary, ExportsOnlyTheHandleInterface) {
    std::set<std::string> interface = {"CreateTeskCHwIoManagerApiClass", "DisposeTeskCHwIoMgrApiClass",
                                       "_IsBridgeServiceReady"};
    for (auto name : boardmgr_test::kHandleFunctions) interface.emplace(name);
    auto r = platform::spawnAndCapture({"nm", "-D", "--defined-only", BOARDLINK_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    std::set<std::string> functions, others;
    std::istringstream in(r.output);
    std::string address, type, name;
    while (in >> address >> type >> name) (type == "T" ? functions : others).insert(name);
    for (const auto& f : functions) EXPECT_TRUE(interface.count(f)) << "exported: " << f;
    for (const char* f : {"CreateTeskCHwIoManagerApiClass", "DisposeTeskCHwIoMgrApiClass", "_IsBridgeServiceReady",
                          "_Beep", "_HwmBoardStrGetData", "_DisplayBackLightGetEnable", "_DisplayBackLightSetEnable",
                          "_DisplayGetBrightness", "_DisplaySetBrightness"})
        EXPECT_TRUE(functions.count(f)) << "missing: " << f;
    EXPECT_TRUE(others.empty()) << "also exported: " << *others.begin();
}

TEST(BoardlinkSharedLibrary, LinksNoLibraryOfTheSuite) {
    auto r = platform::spawnAndCapture({"readelf", "-d", BOARDLINK_SO}, {});
    ASSERT_TRUE(r.ok()) << r.errorOutput;
    EXPECT_NE(r.output.find("[libboardlink.so.0]"), std::string::npos) << r.output;
    for (const char* suite : {"libboardio", "libboardmgr", "libhdmictl", "libwdtctl"})
        EXPECT_EQ(r.output.find(suite), std::string::npos) << suite;
}

class BoardlinkHandle : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        boardlink::testing::useSmallQueues();
        BoardTest::SetUp();
        work_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        work_.reset();
        BoardTest::TearDown();
    }
    std::unique_ptr<boardlink::testing::WorkInBoard> work_;
};

TEST_F(BoardlinkHandle, NullHandleGivesZeroAndTouchesNothing) {
    bool flag = true;
    char buffer[4] = {'x', 'x', 'x', 'x'};
    unsigned int length = 4, value = 7;
    EXPECT_EQ(_IsBridgeServiceReady(nullptr, &flag), 0);
    EXPECT_EQ(_Beep(nullptr, 1000, 10), 0);
    EXPECT_EQ(_HwmBoardStrGetData(nullptr, 1, buffer, &length), 0);
    EXPECT_EQ(_DisplayGetBrightness(nullptr, 0, &value), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(value, 7u);
    DisposeTeskCHwIoMgrApiClass(nullptr);
}

// The queue names are per process: a second handle while one lives is
// refused; after disposal a new one works.
TEST_F(BoardlinkHandle, OneClientPerProcessAndNoDaemon) {
    void* first = CreateTeskCHwIoManagerApiClass();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CreateTeskCHwIoManagerApiClass(), nullptr);
    bool flag = false;
    EXPECT_EQ(_IsBridgeServiceReady(first, &flag), -65535);  // no "/MQ_PID"
    EXPECT_FALSE(flag);
    DisposeTeskCHwIoMgrApiClass(first);

    void* again = CreateTeskCHwIoManagerApiClass();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(_IsBridgeServiceReady(again, &flag), -65535);
    DisposeTeskCHwIoMgrApiClass(again);
    EXPECT_TRUE(board().violations().empty());
}

}  // namespace
