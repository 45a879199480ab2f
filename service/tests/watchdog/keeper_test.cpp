// The watchdog keeper with the real libwdtctl on the emulated driver device:
// what reaches the device for each operation, the re-arm period on the
// board's clock, refusals and an absent device.
#include <fcntl.h>
#include <sys/file.h>

#include <QTest>
#include <cerrno>
#include <chrono>

#include "common/settings_file.h"
#include "platform/files.h"

#include "Linux/WatchdogTimerMgrLinux.h"
#include "TavriWdtlib.h"
#include "keeper_test_support.h"

// How gtest shows an answer.
void PrintTo(const AdvancedStatus& s, std::ostream* os) {
    *os << "{" << s.wdtEnabled << ", " << s.timeout << ", " << s.showStartup << ", " << s.status << "}";
}

namespace keepertest {
namespace {

using Nrs = std::vector<unsigned>;
constexpr long long kSecond = 1000000000LL;

// Each operation: one acquire, the request and one release, all on the
// key the acquire handed out.
void expectBracketed(const std::vector<Op>& ops, unsigned request) {
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].nr, kAcquire);
    EXPECT_EQ(ops[1].nr, request);
    EXPECT_EQ(ops[2].nr, kRelease);
    EXPECT_NE(ops[1].key, 0u);
    EXPECT_EQ(ops[1].key, ops[2].key);
}

using Keeper = KeeperTest;

TEST_F(Keeper, StartChangeDisableAndChangeEachBracketTheirRequestAndStoreFirst) {
    storeSettings(1, 1, 30);
    startKeeper();
    expectBracketed(ops(), kReload);
    EXPECT_EQ(ops()[1].timeout, 30u);
    EXPECT_NE(working(XMLFileType::WDT_PLT_DEPENDENCY).value_or("").find("DriverPresent=\"1\""), std::string::npos);
    int driverStatus = 0;
    keeper->getWDTDriverStatus(driverStatus);
    EXPECT_EQ(driverStatus, 1);
    EXPECT_TRUE(keeper->tickTimer().isActive());

    // Change to enabled 0: stored before anything reaches the device.
    clearRequests();
    store.writes.clear();
    EXPECT_EQ(change(1, 0, 30), (AdvancedStatus{0, 30, 1, 1}));
    expectBracketed(ops(), kStop);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].type, XMLFileType::WDT_ADVANCED_SETTING);
    EXPECT_EQ(store.writes[0].requestsBefore, 0u);
    const std::string stored = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
    EXPECT_NE(stored.find("EnableWDT=\"0\""), std::string::npos) << stored;
    EXPECT_FALSE(keeper->tickTimer().isActive());
    EXPECT_FALSE(emu::wdt::state(board()).running);
    EXPECT_FALSE(emu::wdt::state(board()).acquired);

    // Disable: stops again, writes nothing, leaves the answer alone.
    clearRequests();
    AdvancedStatus untouched{-7, -7, -7, -7};
    disable(1, 1, 30, untouched);
    expectBracketed(ops(), kStop);
    EXPECT_EQ(untouched, (AdvancedStatus{-7, -7, -7, -7}));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING).value_or(""), stored);
    EXPECT_FALSE(keeper->tickTimer().isActive());

    // Change to enabled 1 with 300 s.
    clearRequests();
    store.writes.clear();
    EXPECT_EQ(change(0, 1, 300), (AdvancedStatus{1, 300, 0, 1}));
    expectBracketed(ops(), kReload);
    EXPECT_EQ(ops()[1].timeout, 300u);
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes[0].requestsBefore, 0u);
    EXPECT_TRUE(keeper->tickTimer().isActive());
    EXPECT_EQ(keeper->tickTimer().interval(), 240000);
    EXPECT_TRUE(emu::wdt::state(board()).running);

    // The end: stopped, released and closed.
    clearRequests();
    keeper.reset();
    expectBracketed(ops(), kStop);
    EXPECT_EQ(g_deviceHandle, 0);
    EXPECT_FALSE(emu::wdt::state(board()).running);

    for (const char* line : {"Advanced Setting is Changed from Application",
                             "Ready to change Advance Setting showApp 1 WdtEnabled 0 timeoutvalue 30",
                             "Status of Advance Setting change [ true ] WDT Enable [ false ] ShowStartUp[ true ]",
                             "Disable watchdog timer immediately  WdtEnabled 1  timeoutvalue 30",
                             "Status of Advance Setting [ true ] WDT Enable [ false ] ShowStartUp[ true ]",
                             "Status of Advance Setting change [ true ] WDT Enable [ true ] ShowStartUp[ false ]",
                             "Destructor called. Destroying the WDT Object"})
        EXPECT_TRUE(logged(QtInfoMsg, line)) << line;
}

TEST_F(Keeper, ARefusedStopIsReleasedAndARefusedReleaseLeavesTheKeyForTheNextOperation) {
    storeSettings(1, 1, 30);
    startKeeper();

    clearRequests();
    emu::wdt::injectError(board(), kStop, emu::wdt::kHardwareLocked);
    change(1, 0, 30);
    expectBracketed(ops(), kStop);
    EXPECT_FALSE(emu::wdt::state(board()).acquired);
    emu::wdt::clearFaults(board());

    clearRequests();
    emu::wdt::injectError(board(), kRelease, emu::wdt::kInvalidKey);
    change(1, 1, 30);
    expectBracketed(ops(), kReload);
    const uint64_t held = ops()[1].key;
    EXPECT_TRUE(emu::wdt::state(board()).acquired);
    emu::wdt::clearFaults(board());

    // No acquire: the held key goes with the request and is released.
    clearRequests();
    change(1, 1, 60);
    auto next = ops();
    ASSERT_EQ(nrs(), (Nrs{kReload, kRelease}));
    EXPECT_EQ(next[0].key, held);
    EXPECT_EQ(next[1].key, held);
    EXPECT_EQ(next[0].timeout, 60u);
    EXPECT_FALSE(emu::wdt::state(board()).acquired);
    EXPECT_TRUE(emu::wdt::state(board()).running);
}

TEST_F(Keeper, AtThirtySecondsTheWatchdogIsReloadedEveryTwentyFourSecondsOfTheBoardClock) {
    storeSettings(1, 1, 30);
    startKeeper();
    ASSERT_EQ(keepAlives(), 1);
    // Six periods are far more than one timeout: only the re-arm keeps it alive.
    for (int period = 1; period <= 6; ++period) {
        const int before = keepAlives();
        ASSERT_TRUE(advanceUntil(24, [&] { return keepAlives() > before; })) << "no keep-alive in period " << period;
        EXPECT_EQ(keeper->tickTimer().interval(), 24000);
    }
    EXPECT_EQ(keepAlives(), 7);
    EXPECT_EQ(wouldResets(), 0);

    std::vector<long long> reloads;
    for (const auto& call : emu::wdt::requests(board()))
        if ((call.code & 0xff) == kReload) reloads.push_back(call.timeNs);
    ASSERT_EQ(reloads.size(), 7u);
    for (size_t i = 1; i < reloads.size(); ++i)
        EXPECT_NEAR(static_cast<double>(reloads[i] - reloads[i - 1]), 24.0 * kSecond, 0.5 * kSecond) << i;
}

TEST_F(Keeper, EachTimeoutGivesItsReArmPeriodOrAStoppedWatchdog) {
    struct Row {
        int timeout;
        int intervalMs;  // 0: never sent, the watchdog stopped
    };
    const Row rows[] = {{300, 240000},     {30, 24000}, {5, 4000}, {4, 3000}, {2, 1000},
                        {65535, 52428000}, {1, 0},      {0, 0},    {-1, 0},   {70000, 0}};
    storeSettings(1, 1, 30);
    startKeeper();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timeout);
        change(1, 1, 30);  // keeping, from a running watchdog
        clearRequests();
        const int criticalBefore = criticalLines();
        // The answer holds what the tick left: a timeout never sent is off.
        EXPECT_EQ(change(1, 1, row.timeout), (AdvancedStatus{row.intervalMs > 0 ? 1 : 0, row.timeout, 1, 1}));
        if (row.intervalMs > 0) {
            expectBracketed(ops(), kReload);
            EXPECT_EQ(ops()[1].timeout, static_cast<uint32_t>(row.timeout));
            EXPECT_TRUE(keeper->tickTimer().isActive());
            EXPECT_EQ(keeper->tickTimer().interval(), row.intervalMs);
            EXPECT_EQ(criticalLines(), criticalBefore);
        } else {
            expectBracketed(ops(), kStop);
            EXPECT_FALSE(keeper->tickTimer().isActive());
            EXPECT_FALSE(keeper->manager()->GetHwWdtEnabled());
            EXPECT_FALSE(emu::wdt::state(board()).running);
            EXPECT_EQ(criticalLines(), criticalBefore + 1);
        }
    }
}

TEST_F(Keeper, ARefusedReloadLeavesTheKeeperIdleUntilTheNextChange) {
    storeSettings(1, 0, 30);
    startKeeper();
    expectBracketed(ops(), kStop);
    EXPECT_FALSE(keeper->tickTimer().isActive());

    emu::wdt::injectError(board(), kReload, emu::wdt::kInvalidTimeout);
    clearRequests();
    EXPECT_EQ(change(1, 1, 30), (AdvancedStatus{0, 30, 1, 1})) << "the refused reload shows in the answer";
    expectBracketed(ops(), kReload);
    EXPECT_FALSE(keeper->manager()->GetHwWdtEnabled());
    EXPECT_FALSE(keeper->tickTimer().isActive());
    EXPECT_NE(working(XMLFileType::WDT_ADVANCED_SETTING).value_or("").find("EnableWDT=\"1\""), std::string::npos);
    board().advanceClock(60 * kSecond);
    QTest::qWait(100);
    EXPECT_EQ(ops().size(), 3u) << "no request while idle";

    emu::wdt::clearFaults(board());
    clearRequests();
    change(1, 1, 30);
    expectBracketed(ops(), kReload);
    EXPECT_TRUE(keeper->tickTimer().isActive());
    EXPECT_TRUE(emu::wdt::state(board()).running);
}

// A change the file did not take is neither applied nor kept: the answer
// says "not taken" with the keeper's settings as they stay.
TEST_F(Keeper, AChangeTheFileDidNotTakeIsAnsweredAsNotTakenAndNotApplied) {
    storeSettings(1, 1, 30);
    startKeeper();
    const std::string before = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
    store.refused = XMLFileType::WDT_ADVANCED_SETTING;
    clearRequests();
    EXPECT_EQ(change(0, 1, 60), (AdvancedStatus{1, 30, 1, 0}));
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING).value_or(""), before);
    EXPECT_TRUE(ops().empty()) << "nothing reached the device";
    EXPECT_EQ(keeper->tickTimer().interval(), 24000);
    EXPECT_TRUE(logged(QtInfoMsg, "Status of Advance Setting change [ false ] WDT Enable [ true ] ShowStartUp[ true ]"));

    store.refused.reset();
    EXPECT_EQ(change(0, 1, 60), (AdvancedStatus{1, 60, 0, 1}));
    expectBracketed(ops(), kReload);
    EXPECT_EQ(ops()[1].timeout, 60u);
}

// A reader (any local user may open the file) holds the file's own lock when
// the desktop's change comes (watchdog on, 77 s): it is stored and armed at
// once. The stop then switches the watchdog off in memory and on the
// device, and nothing writes that: the file keeps the operator's watchdog,
// on with 77 s, for the next start.
TEST_F(Keeper, AChangeMeetingAReaderIsArmedAndKeptAndTheStopAfterItWritesNothing) {
    storeSettings(1, 1, 30);
    startKeeper();
    const Type type = XMLFileType::WDT_ADVANCED_SETTING;
    const std::string path = workingPath(type);
    platform::UniqueFd reader(platform::host().open(path, O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(reader.get(), LOCK_SH), 0);
    board().setVirtualSleep(true);

    clearRequests();
    EXPECT_EQ(change(1, 1, 77), (AdvancedStatus{1, 77, 1, 1}));
    expectBracketed(ops(), kReload);
    const std::string after = working(type).value_or("");
    EXPECT_NE(after.find("TimeOutValue=\"77\""), std::string::npos) << after;

    // The stop, as the orchestrator makes it.
    int* advanced = store.getAdvanceSetting();
    advanced[1] = 0;
    AdvancedStatus ignored{};
    disable(advanced[0], advanced[1], advanced[2], ignored);
    EXPECT_FALSE(emu::wdt::state(board()).running);
    reader.reset();
    EXPECT_EQ(working(type).value_or(""), after);
    EXPECT_EQ(reboots(), 0);
}

TEST_F(Keeper, WithoutAUsableDeviceDriverPresentIsZeroAndNothingReachesIt) {
    for (bool noNode : {true, false}) {
        SCOPED_TRACE(noNode ? "no node" : "open refused");
        if (noNode)
            board().remove(emu::wdt::kDevicePath);
        else
            emu::wdt::injectOpenErrno(board(), EACCES);
        storeSettings(1, 1, 30);
        // From an earlier start with the device present.
        store.setDrvDependencySetting(1);
        ASSERT_TRUE(store.writeXML(XMLFileType::WDT_PLT_DEPENDENCY));
        clearRequests();
        makeKeeper();
        EXPECT_FALSE(keeper->init());
        EXPECT_NE(working(XMLFileType::WDT_PLT_DEPENDENCY).value_or("").find("DriverPresent=\"0\""), std::string::npos);
        int driverStatus = -1;
        keeper->getWDTDriverStatus(driverStatus);
        EXPECT_EQ(driverStatus, 0);
        const int row = noNode ? 1 : 2;
        EXPECT_EQ(infoLines("Unable to open WDT device"), 2 * row) << "the manager's open and the check's";
        EXPECT_EQ(infoLines("Driver Not Present"), row);
        keeper.reset();
        EXPECT_TRUE(ops().empty());
        if (noNode) emu::wdt::addDevice(board());
    }
}

TEST_F(Keeper, TheManagerIsReachedByItsInterfaceName) {
    storeSettings(1, 0, 30);
    makeKeeper();
    auto* manager = keeper->findChild<WatchdogTimerMgrLinux*>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(qobject_cast<iWatchdogTimerMgr*>(manager), keeper->manager());
    EXPECT_EQ(manager->qt_metacast("iWatchdogTimerMgr"), static_cast<void*>(keeper->manager()));
}

}  // namespace
}  // namespace keepertest
