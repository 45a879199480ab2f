// TeskCHwIoManager as a whole: construction, the unidentified board, its
// Logger, and libboardio's exceptions kept inside.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "core/exports_common.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

TEST(Manager, ConstructionSetsUpTheBoardAndDestructionReleasesIt) {
    // Declared before the manager, so the board is there for the manager's whole life,
    // construction and destruction included.
    ManagerBoard b(28);
    {
        // The manager has its own block so that its destructor has run when the controller is
        // looked at again below.
        TeskCHwIoManager m;
        EXPECT_TRUE(m.isModelSupported());
        // Stops the test on null, since the next line goes through the pointer.
        ASSERT_NE(boardio::currentIoController(), nullptr);
        EXPECT_EQ(boardio::currentIoController()->ioType(), MULTI_IO);
        // Starts at 0, so the 2 expected below can only have come from the call.
        int product = 0;
        EXPECT_EQ(m.GetProductInfo(&product), 1);
        EXPECT_EQ(product, 2);
    }
    // The controller set up by the constructor must be gone once the manager is destroyed.
    EXPECT_EQ(boardio::currentIoController(), nullptr);
}

// Every output an operation could write, filled with a pattern.
struct Outputs {
    // A repeated byte pattern, unlike the small numbers an operation would normally store, so that
    // even a partly overwritten element differs.
    static constexpr int kI = 0x5a5a5a5a;
    static constexpr unsigned int kU = 0xa5a5a5a5u;
    int i[16];
    unsigned int u[16];
    float f = 123.5f;
    // Starts true, so that a call storing false is noticed.
    bool flag = true;
    char text[32];
    unsigned char bytes[8];
    // Fills the arrays; f and flag already have their values from the initializers above.
    Outputs() {
        for (auto& v : i) v = kI;
        for (auto& v : u) v = kU;
        // Fills every byte, the last one included, so text holds no terminating zero.
        std::memset(text, 'T', sizeof text);
        std::memset(bytes, 0xb7, sizeof bytes);
    }
    // Compares with a newly built Outputs, member by member. A single memcmp over the whole struct
    // would also compare padding, whose bytes have no defined value.
    bool untouched() const {
        Outputs fresh;
        return std::memcmp(i, fresh.i, sizeof i) == 0 && std::memcmp(u, fresh.u, sizeof u) == 0 && f == fresh.f &&
               flag == fresh.flag && std::memcmp(text, fresh.text, sizeof text) == 0 &&
               std::memcmp(bytes, fresh.bytes, sizeof bytes) == 0;
    }
};

// Runs the manager's operations on a board whose model is not recognized and checks each result,
// then once at the end that no output, log line or tool call came of them.
TEST(Manager, AnUnidentifiedBoardGivesMinusTwoEverywhereAndTouchesNothing) {
    ManagerBoard b("model-unidentified");
    // Construction itself must succeed on such a board; that the model is unknown shows in
    // isModelSupported and in the missing controller.
    TeskCHwIoManager m;
    EXPECT_FALSE(m.isModelSupported());
    EXPECT_EQ(boardio::currentIoController(), nullptr);
    // Cleared after construction, so the checks at the end see what the calls below did and
    // nothing from setting up.
    b.clearLog();
    b.board().clearToolCalls();

    // Shared by the whole list. One look at the end is enough, because a write by any call would
    // still show or be overwritten by another stray value.
    Outputs o;
    int* i = o.i;
    unsigned int* u = o.u;
    // The board is checked before the arguments: the entry named "WDogStart invalid" and the null
    // pointer given to HwmGetSupportedVoltageGroup get -2 like the rest. The lambdas refer to m,
    // o, i and u, so the list must not outlive them.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"GetFunctionSupport", [&] { return m.GetFunctionSupport(4, &o.flag); }},
        {"GetProductInfo", [&] { return m.GetProductInfo(&i[0]); }},
        {"GetGpioPinType", [&] { return m.GetGpioPinType(&i[0]); }},
        {"HwmGetTemperature", [&] { return m.HwmGetTemperature(50, &o.f); }},
        {"HwmGetFanSpeed", [&] { return m.HwmGetFanSpeed(9, &i[0]); }},
        {"HwmGetVoltage", [&] { return m.HwmGetVoltage(1, &o.f); }},
        {"HwmGetSupportedTemperatureGroup",
         [&] { return m.HwmGetSupportedTemperatureGroup(o.text, o.text, &u[0], &u[1]); }},
        {"HwmGetSupportedFanSpeedGroup", [&] { return m.HwmGetSupportedFanSpeedGroup(o.text, o.text, &u[0], &u[1]); }},
        {"HwmGetSupportedVoltageGroup", [&] { return m.HwmGetSupportedVoltageGroup(nullptr, o.text, &u[0], &u[1]); }},
        {"GetWatchdogCapability", [&] { return m.GetWatchdogCapability(&i[0], &i[1], &i[2]); }},
        {"GetWatchdogTimerValue", [&] { return m.GetWatchdogTimerValue(&u[0]); }},
        {"SetWatchdogTimerValue", [&] { return m.SetWatchdogTimerValue(30); }},
        {"DisableWatchdogTimer", [&] { return m.DisableWatchdogTimer(); }},
        {"WDogStart", [&] { return m.WDogStart(true, 0, 10, 15); }},
        {"WDogStart invalid", [&] { return m.WDogStart(false, 0, 0, 999); }},
        {"WDogStop", [&] { return m.WDogStop(); }},
        {"WDogClearTimer", [&] { return m.WDogClearTimer(); }},
        {"WDogGetWdtServiceStatus", [&] { return m.WDogGetWdtServiceStatus(&o.flag); }},
        {"GetWdtConfigData", [&] { return m.GetWdtConfigData(&i[0], &i[1], &i[2], &i[3]); }},
        {"SetWdtConfigData", [&] { return m.SetWdtConfigData(1, 2, 3, 4); }},
        {"GPIOQueryId", [&] { return m.GPIOQueryId(0, &u[0], &u[1]); }},
        {"GPIOGetDirection mask", [&] { return m.GPIOGetDirection(0, 1, &u[0]); }},
        {"GPIOGetDirection", [&] { return m.GPIOGetDirection(0x10000, &u[0]); }},
        {"GPIOSetDirection mask", [&] { return m.GPIOSetDirection(0, 1, 1); }},
        {"GPIOSetDirection", [&] { return m.GPIOSetDirection(0x10000, 1); }},
        {"GPIOGetLevel mask", [&] { return m.GPIOGetLevel(0, 1, &u[0]); }},
        {"GPIOGetLevel", [&] { return m.GPIOGetLevel(0, &u[0]); }},
        {"GPIOSetLevel mask", [&] { return m.GPIOSetLevel(0, 1, 1); }},
        {"GPIOSetLevel", [&] { return m.GPIOSetLevel(0, 1); }},
        {"GPIOExportSysNode", [&] { return m.GPIOExportSysNode(); }},
        {"GetGpioConfigData", [&] { return m.GetGpioConfigData(&i[0], &i[1], &i[2], &i[3]); }},
        {"SetGpioConfigData", [&] { return m.SetGpioConfigData(1, 2, 3); }},
        {"SetGpioNvramData", [&] { return m.SetGpioNvramData(1, 2); }},
        {"I2CGetBusCap", [&] { return m.I2CGetBusCap(0, &u[0]); }},
        {"I2CProbeDevice", [&] { return m.I2CProbeDevice(0, 0x50); }},
        {"I2CAccess", [&] { return m.I2CAccess(0, 0x50, 2, o.bytes, 1, 3, o.bytes + 4); }},
        {"I2CAccessRaw", [&] { return m.I2CAccessRaw(0, 0x50, 1, o.bytes, 2, o.bytes + 4); }},
        {"DisplayBackLightGetEnable", [&] { return m.DisplayBackLightGetEnable(0, &u[0]); }},
        {"DisplayBackLightSetEnable", [&] { return m.DisplayBackLightSetEnable(0, 1); }},
        {"DisplayGetBrightness", [&] { return m.DisplayGetBrightness(0, &u[0]); }},
        {"DisplaySetBrightness", [&] { return m.DisplaySetBrightness(0, 50); }},
        {"Beep", [&] { return m.Beep(1000, 10); }},
        {"HwmBoardStrGetData", [&] { return m.HwmBoardStrGetData(0, o.text, &u[0]); }},
        {"GetFanControlFanMode", [&] { return m.GetFanControlFanMode(&i[0]); }},
        {"SetFanControlFanMode", [&] { return m.SetFanControlFanMode(9); }},
        {"SetFanControlFanMode2Sio", [&] { return m.SetFanControlFanMode2Sio(1); }},
        {"GetFanControlFanSupport", [&] { return m.GetFanControlFanSupport(0, &o.flag); }},
        {"SetFanControlNormalMode", [&] { return m.SetFanControlNormalMode(); }},
        {"SetFanControlFanModeWithNsmf", [&] { return m.SetFanControlFanModeWithNsmf(1); }},
        {"SetFanControlManualModeByFan", [&] { return m.SetFanControlManualModeByFan(0, 1, 2, 3, 4, 5, 6, 7, 8); }},
        {"SetFanControlManualByFanStep", [&] { return m.SetFanControlManualByFanStep(0, 4, &u[0], &u[4]); }},
        {"SetFanControlData2SioByFan", [&] { return m.SetFanControlData2SioByFan(0, 1, 2, 3, 4, 5, 6, 7, 8); }},
        {"SetFanControlData2SioByFanStep", [&] { return m.SetFanControlData2SioByFanStep(0, 4, &u[0], &u[4]); }},
        {"GetFanControlFanDataByFan",
         [&] { return m.GetFanControlFanDataByFan(0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]); }},
        {"GetFanControlFanDataByFanStep", [&] { return m.GetFanControlFanDataByFanStep(0, 4, &u[0], &u[4]); }},
        {"GetFanControlNsmfDataByFan",
         [&] { return m.GetFanControlNsmfDataByFan(0, &u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7]); }},
        {"GetFanControlNsmfDataByFanStep", [&] { return m.GetFanControlNsmfDataByFanStep(0, 1, 4, &u[0], &u[4]); }},
        {"GetFanControlCapability", [&] { return m.GetFanControlCapability(&i[0], &i[1], &i[2], &i[3]); }},
        {"GetDevicePowerSchedule",
         [&] { return m.GetDevicePowerSchedule(1, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5]); }},
        {"SetDevicePowerSchedule", [&] { return m.SetDevicePowerSchedule(1, 1, 1, 1, 8, 0, 0, false); }},
        {"GetDevicePowerScheduleFullWeek",
         [&] {
             // The flag comes first, then fourteen integers, i[0] to i[13], each with its own
             // element.
             return m.GetDevicePowerScheduleFullWeek(1, &o.flag, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7],
                                                     &i[8], &i[9], &i[10], &i[11], &i[12], &i[13]);
         }},
        {"SetDevicePowerScheduleFullWeek",
         [&] {
             // Fourteen numbers stand between the two flags: five pairs of 8 and 0, then two pairs
             // of -1.
             return m.SetDevicePowerScheduleFullWeek(1, true, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, -1, -1, -1, -1, false);
         }},
        {"UpdateBootUpFullWeek", [&] { return m.UpdateBootUpFullWeek(); }},
        {"GetUsbPowerStatusBySingle", [&] { return m.GetUsbPowerStatusBySingle(0, &o.flag); }},
        {"GetUsbPowerStatusByGroup", [&] { return m.GetUsbPowerStatusByGroup(&u[0]); }},
        {"GetUsbPowerSWSupport", [&] { return m.GetUsbPowerSWSupport(&u[0]); }},
        {"SetUsbPowerBySingle", [&] { return m.SetUsbPowerBySingle(0, true); }},
        {"SetUsbPowerByGroup", [&] { return m.SetUsbPowerByGroup(5000); }},
        {"RefreshUsbPowerBySingle", [&] { return m.RefreshUsbPowerBySingle(0, 100); }},
        {"RefreshUsbPowerByGroup", [&] { return m.RefreshUsbPowerByGroup(1, 100); }},
        {"GetUsbPowerAvailableUsbPort", [&] { return m.GetUsbPowerAvailableUsbPort(0, o.text, sizeof o.text); }},
        {"GetUsbPowerCorrespondingSwitch", [&] { return m.GetUsbPowerCorrespondingSwitch(o.text, &i[0]); }},
    };
    // The calls run here, not when the list is built; the name tells which one gave something
    // other than -2.
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), -2) << name;
    EXPECT_TRUE(o.untouched());
    // Asked again because none of the calls, setters included, may turn the board into a supported
    // one.
    EXPECT_FALSE(m.isModelSupported());
    // Nothing reached the adapter, libboardio or an outside tool.
    EXPECT_TRUE(b.messagesOf("CHwIoAdapter").empty());
    // Not even the manager's own tag may appear: the refusal is silent as well as early.
    EXPECT_TRUE(b.messagesOf("TeskCHwIoManager").empty());
    EXPECT_TRUE(b.board().toolCalls().empty());
}

TEST(ManagerLogger, NameIsKeptUpToAHundredCharacters) {
    ManagerBoard b(16);
    // Half as long again as the limit, so a name that was not cut would clearly differ.
    const std::string longName(150, 'n');
    TeskCHwIoManager::Logger logger(longName.c_str());
    EXPECT_EQ(std::string(logger.name()), std::string(100, 'n'));
    logger.Info("started");
    // Looks for the cut name in the log as well, since name() and the written tag have to agree.
    // The next check, with 101 characters, shows that the tag is not longer than that.
    EXPECT_TRUE(b.logged(std::string(100, 'n'), "started"));
    EXPECT_FALSE(b.logged(std::string(101, 'n'), "started"));
}

TEST(ManagerLogger, ANullNameIsReportedAndReplaced) {
    ManagerBoard b(16);
    ::testing::internal::CaptureStdout();
    // The message about the null name goes to standard output and not to the log, which is why
    // output is captured just around the construction.
    TeskCHwIoManager::Logger logger(nullptr);
    // Reading the captured text also ends the capture. The comparison is exact, line end included.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TeskCHwIoManager::Logger, loggerName = NULL\n");
    EXPECT_STREQ(logger.name(), "DEFAULT LOGGER");
    // A logger built from null must still work, under its replacement name.
    logger.Error("no name");
    EXPECT_TRUE(b.logged("DEFAULT LOGGER", "no name"));
}

TEST(ManagerLogger, LevelsAndFormatting) {
    ManagerBoard b(16);
    TeskCHwIoManager::Logger logger("boardctld");
    // The plain case: a format with one argument, expected as "debug 1".
    logger.Debug("debug %d", 1);
    logger.Info("%s", "100% done, 5%d left");  // the finished text is not formatted again
    logger.Error("plain 50%% text");           // formatted: "%%" becomes "%"
    // A format without arguments or percent signs has to come out unchanged.
    logger.Error("no format here");
    // Taken once, after the four lines are written; the checks below search this copy.
    const auto lines = b.logLines();
    // Looks for level, tag and text together, for example "[error] [boardctld] : plain 50% text",
    // so that the right text under the wrong level does not count. What stands before the level,
    // such as the time, is ignored.
    auto has = [&](const std::string& level, const std::string& text) {
        for (const auto& l : lines)
            if (l.find("[" + level + "] [boardctld] : " + text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("debug", "debug 1"));
    EXPECT_TRUE(has("info", "100% done, 5%d left"));
    EXPECT_TRUE(has("error", "plain 50% text"));
    EXPECT_TRUE(has("error", "no format here"));
    // Below the library's threshold nothing is written.
    boardio::logConfig().level = 2;
    logger.Info("hidden");
    EXPECT_FALSE(b.logged("boardctld", "hidden"));
}

TEST(ManagerLogger, LongTextIsCut) {
    ManagerBoard b(16);
    TeskCHwIoManager::Logger logger("long");
    // Far longer than the logger keeps. The test does not fix the limit, so the limit can change
    // as long as it stays below 10000.
    const std::string text(10000, 'x');
    logger.Info("%s", text.c_str());
    const auto messages = b.messagesOf("long");
    // Stops here unless there is exactly one message, because the lines below read messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_LT(messages[0].size(), text.size());
    // Builds the expected text from the length found, so it checks the content alone: nothing but
    // x up to the cut, with no stray bytes at the end.
    EXPECT_EQ(messages[0], std::string(messages[0].size(), 'x'));
}

// libboardio raises when its board lock cannot be used; the adapter keeps
// every such exception from reaching the manager's caller.
TEST(ManagerExceptions, NothingRaisedInsideLibboardioCrossesTheManager) {
    // The board is a recognized one, so the calls get past the model check and reach the adapter.
    ManagerBoard b(16);
    b.board().setVirtualSleep(true);
    b.installCtrlUnit();
    // A sender that would succeed is in place, so the empty list of tool calls further down cannot
    // be put down to a missing script.
    b.placeSenderScript("exit 0");
    // Declared outside the block so that the manager outlives the first poisoned lock.
    std::unique_ptr<TeskCHwIoManager> m;
    {
        // Covers the constructor alone; the lock is released from this state at the end of the
        // block, before the manager is asked anything.
        boardmgr_test::PoisonedBoardLock poisoned;
        ASSERT_NO_THROW(m = std::make_unique<TeskCHwIoManager>());
    }
    // A failure to use the lock during construction must not make the board count as unsupported,
    // and the calls below would otherwise all end in -2.
    ASSERT_TRUE(m->isModelSupported());
    // Lasts to the end of the test. Declared after m, it is destroyed before it, so the manager is
    // taken down with the lock usable again.
    boardmgr_test::PoisonedBoardLock poisoned;
    // Drops what the constructor logged under the first poisoned lock, so the messages found below
    // belong to the calls.
    b.clearLog();
    b.board().clearToolCalls();
    // None of the calls should store 7, so it marks a value that was left alone.
    int on = 7, delay = 7, reset = 7, clear = 7;
    // Starts true, because the expected answer is false and has to be seen being written.
    bool flag = true;
    // Wraps the calls together. A wrong result is reported and the next call still runs, while an
    // exception would end the block and fail the test.
    EXPECT_NO_THROW({
        EXPECT_EQ(m->SetWdtConfigData(1, 2, 3, 4), 0);
        EXPECT_EQ(m->GetGpioConfigData(&on, &delay, &reset, &clear), 0);
        // The store fails: nothing is handed to boardctld.
        EXPECT_EQ(m->WDogStart(true, 0, 10, 60), 0);
        EXPECT_EQ(m->WDogStop(), 0);
        // Sleep support is asked under the lock: answered "no".
        EXPECT_EQ(m->GetFunctionSupport(8, &flag), 1);
    });
    // Here the failure becomes an answer: the call gives 1 and stores false, unlike the others,
    // which give 0.
    EXPECT_FALSE(flag);
    // GetGpioConfigData failed, so its first output still has the marker.
    EXPECT_EQ(on, 7);
    EXPECT_TRUE(b.board().toolCalls().empty());
    // One name for each of the five calls above, in their order. They are the adapter's names, so
    // SetWdtConfigData appears as WDTSetConfigData and GetFunctionSupport(8) as
    // GetPowerScheduleSleepSupport.
    for (const char* op :
         {"WDTSetConfigData", "GPIOGetConfigData", "WatchdogStart", "WatchdogStop", "GetPowerScheduleSleepSupport"})
        EXPECT_TRUE(b.logged("CHwIoAdapter", std::string(op) + " Failed : Cannot create semaphore")) << op;
    // The stored watchdog settings are read without the lock: nothing was stored.
    EXPECT_EQ(m->GetWdtConfigData(&on, &delay, &reset, &clear), 0);
    // Tells the two reasons for 0 apart: with no failure logged, the result above means that
    // nothing was stored and not that the lock was refused.
    EXPECT_FALSE(b.logged("CHwIoAdapter", "WDTGetConfigData Failed"));
}

}  // namespace
