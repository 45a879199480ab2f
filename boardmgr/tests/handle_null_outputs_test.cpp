// The handle interface with a null pointer where a function reads or writes
// through one: every such call gives -1 and does nothing, one pointer at a
// time, for every function that takes pointers.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "boardmgr/hw_io_handle.h"
#include "handle_names.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

// Storage every pointer argument points into.
struct Args {
    // Sixteen slots leave room for the largest user, the full-week schedule, which fills i[0] to
    // i[13].
    int i[16] = {};
    unsigned int u[16] = {};
    float f = 0;
    bool flag = false;
    char text[64] = {};
    // Serves as the second group buffer and as the list of ports in the USB call, so it is the
    // larger of the two text buffers.
    char names[256] = {};
    // The I2C rows use this as two halves of 8 bytes: the first pointer goes to bytes, the second
    // to bytes + 8.
    unsigned char bytes[16] = {};
    unsigned int temperatures[8] = {30, 40, 50, 60, 70, 80, 90, 100};
    unsigned int duties[8] = {50, 100, 150, 200, 220, 230, 240, 255};
    // A terminated string that one row passes as input, so that the other pointer of that call can
    // be tested next to a usable port name.
    char port[8] = "USB1";
};

// One function: how many pointers it takes and a call that passes the
// pointer numbered `nullAt` as null (every other one valid).
struct Row {
    // Spelled exactly as in kHandleFunctions, because the second test compares the two as strings.
    const char* function;
    // Must equal the number of ptr() uses in `call`. The test loop runs nullAt from 0 to pointers
    // - 1: too small a number leaves the last pointers untested, too large a one makes a call with
    // no null in it.
    int pointers;
    // Takes the handle, the storage to point into and nullAt, in that order, and gives back the
    // function's own result.
    std::function<int(void*, Args&, int)> call;
};

// The pointer numbered `at`, or null when it is the one to leave out.
template <class T>
T* ptr(T* p, int at, int nullAt) {
    // Positions count from 0. With nullAt 2, a call using positions 0 to 3 gets three real
    // pointers and a null third one.
    return at == nullAt ? nullptr : p;
}

// Builds the table anew on each call; both tests use it, one to make the calls and one for the
// names. Within a row the arguments that are not pointers stay fixed, so the null position is what
// differs from one call to the next.
std::vector<Row> rows() {
    using A = Args;
    // The lambdas capture nothing; what they need comes in through h, a and n. A new row numbers
    // its pointers from 0 without gaps.
    return {
        {"_IsModelSupported", 1, [](void* h, A& a, int n) { return _IsModelSupported(h, ptr(&a.flag, 0, n)); }},
        {"_GetFunctionSupport", 1, [](void* h, A& a, int n) { return _GetFunctionSupport(h, ptr(&a.flag, 0, n), 4); }},
        {"_GetDeviceProductInfo", 1, [](void* h, A& a, int n) { return _GetDeviceProductInfo(h, ptr(&a.i[0], 0, n)); }},
        {"_GetGpioPinType", 1, [](void* h, A& a, int n) { return _GetGpioPinType(h, ptr(&a.i[0], 0, n)); }},
        {"_HwmGetTemperature", 1, [](void* h, A& a, int n) { return _HwmGetTemperature(h, 2, ptr(&a.f, 0, n)); }},
        {"_HwmGetFanSpeed", 1, [](void* h, A& a, int n) { return _HwmGetFanSpeed(h, 1, ptr(&a.i[0], 0, n)); }},
        {"_HwmGetVoltage", 1, [](void* h, A& a, int n) { return _HwmGetVoltage(h, 3, ptr(&a.f, 0, n)); }},
        {"_GetSupportedVoltageGroup", 4,
         [](void* h, A& a, int n) {
             // The lengths, 64 and 256, are set inside the lambda because each call starts from
             // zeroed Args. They are stored even when the pointer to one of them is the null one.
             a.u[0] = sizeof a.text, a.u[1] = sizeof a.names;
             // With n equal to 2 both buffers and the second length are valid, and the first
             // length is the null argument.
             return _GetSupportedVoltageGroup(h, ptr(a.text, 0, n), ptr(a.names, 1, n), ptr(&a.u[0], 2, n),
                                              ptr(&a.u[1], 3, n));
         }},
        {"_GetSupportedTemperatureGroup", 4,
         [](void* h, A& a, int n) {
             // Without these sizes the function would see buffers of length 0, a second possible
             // reason to refuse besides the null.
             a.u[0] = sizeof a.text, a.u[1] = sizeof a.names;
             return _GetSupportedTemperatureGroup(h, ptr(a.text, 0, n), ptr(a.names, 1, n), ptr(&a.u[0], 2, n),
                                                  ptr(&a.u[1], 3, n));
         }},
        {"_GetSupportedFanSpeedGroup", 4,
         [](void* h, A& a, int n) {
             // As in the two rows above, u[0] goes with text and u[1] with names.
             a.u[0] = sizeof a.text, a.u[1] = sizeof a.names;
             return _GetSupportedFanSpeedGroup(h, ptr(a.text, 0, n), ptr(a.names, 1, n), ptr(&a.u[0], 2, n),
                                               ptr(&a.u[1], 3, n));
         }},
        {"_GetWatchdogCapability", 3,
         [](void* h, A& a, int n) {
             // Three separate elements, so the outputs never share storage.
             return _GetWatchdogCapability(h, ptr(&a.i[0], 0, n), ptr(&a.i[1], 1, n), ptr(&a.i[2], 2, n));
         }},
        {"_GetWatchdogTimerValue", 1,
         [](void* h, A& a, int n) { return _GetWatchdogTimerValue(h, ptr(&a.u[0], 0, n)); }},
        {"_WDogGetWdtServiceStatus", 1,
         [](void* h, A& a, int n) { return _WDogGetWdtServiceStatus(h, ptr(&a.flag, 0, n)); }},
        {"_GetWdtConfigData", 4,
         [](void* h, A& a, int n) {
             return _GetWdtConfigData(h, ptr(&a.i[0], 0, n), ptr(&a.i[1], 1, n), ptr(&a.i[2], 2, n),
                                      ptr(&a.i[3], 3, n));
         }},
        {"_GPIOQueryId", 2,
         [](void* h, A& a, int n) { return _GPIOQueryId(h, 0x10000, ptr(&a.u[0], 0, n), ptr(&a.u[1], 1, n)); }},
        {"_GPIOGetDirection", 1,
         [](void* h, A& a, int n) { return _GPIOGetDirection(h, 0x10000, 0xff, ptr(&a.u[0], 0, n)); }},
        {"_GPIOGetLevel", 1, [](void* h, A& a, int n) { return _GPIOGetLevel(h, 0x10000, 0xff, ptr(&a.u[0], 0, n)); }},
        {"_I2CGetBusCap", 1, [](void* h, A& a, int n) { return _I2CGetBusCap(h, 0, ptr(&a.u[0], 0, n)); }},
        {"_I2CAccess", 2,
         [](void* h, A& a, int n) {
             // The counts passed here are at most 3, well within the 8 bytes of either half.
             return _I2CAccess(h, 0, 0x50, 3, ptr(a.bytes, 0, n), 1, 3, ptr(a.bytes + 8, 1, n));
         }},
        {"_I2CAccessRaw", 2,
         [](void* h, A& a, int n) {
             // The count of 4 next to the second pointer also fits in its 8 bytes.
             return _I2CAccessRaw(h, 0, 0x50, 1, ptr(a.bytes, 0, n), 4, ptr(a.bytes + 8, 1, n));
         }},
        {"_DisplayBackLightGetEnable", 1,
         [](void* h, A& a, int n) { return _DisplayBackLightGetEnable(h, 0, ptr(&a.u[0], 0, n)); }},
        {"_DisplayGetBrightness", 1,
         [](void* h, A& a, int n) { return _DisplayGetBrightness(h, 0, ptr(&a.u[0], 0, n)); }},
        {"_HwmBoardStrGetData", 2,
         [](void* h, A& a, int n) {
             // The length is read and passed by pointer, so it has to hold the size of text before
             // the call.
             a.u[0] = sizeof a.text;
             return _HwmBoardStrGetData(h, 1, ptr(a.text, 0, n), ptr(&a.u[0], 1, n));
         }},
        {"_GetDevicePowerSchedule", 6,
         [](void* h, A& a, int n) {
             int* i = a.i;
             // The element index equals the pointer number here: i[0] is pointer 0 and i[5] is
             // pointer 5.
             return _GetDevicePowerSchedule(h, 2, ptr(&i[0], 0, n), ptr(&i[1], 1, n), ptr(&i[2], 2, n),
                                            ptr(&i[3], 3, n), ptr(&i[4], 4, n), ptr(&i[5], 5, n));
         }},
        {"_GetDevicePowerScheduleFullWeek", 15,
         [](void* h, A& a, int n) {
             int* i = a.i;
             // The flag is pointer 0, which shifts the integers by one: i[0] is pointer 1 and
             // i[13] is pointer 14, making 15 in all.
             return _GetDevicePowerScheduleFullWeek(
                 h, 2, ptr(&a.flag, 0, n), ptr(&i[0], 1, n), ptr(&i[1], 2, n), ptr(&i[2], 3, n), ptr(&i[3], 4, n),
                 ptr(&i[4], 5, n), ptr(&i[5], 6, n), ptr(&i[6], 7, n), ptr(&i[7], 8, n), ptr(&i[8], 9, n),
                 ptr(&i[9], 10, n), ptr(&i[10], 11, n), ptr(&i[11], 12, n), ptr(&i[12], 13, n), ptr(&i[13], 14, n));
         }},
        {"_GetFanControlFanMode", 1, [](void* h, A& a, int n) { return _GetFanControlFanMode(h, ptr(&a.i[0], 0, n)); }},
        {"_GetFanControlFanSupport", 1,
         [](void* h, A& a, int n) { return _GetFanControlFanSupport(h, 0, ptr(&a.flag, 0, n)); }},
        {"_SetFanControlManualByFanStep", 2,
         [](void* h, A& a, int n) {
             // Both arrays are filled with rising values and hold 8 entries, twice the 4 asked
             // for.
             return _SetFanControlManualByFanStep(h, 0, 4, ptr(a.temperatures, 0, n), ptr(a.duties, 1, n));
         }},
        {"_GetFanControlFanDataByFan", 8,
         [](void* h, A& a, int n) {
             unsigned int* u = a.u;
             return _GetFanControlFanDataByFan(h, 0, ptr(&u[0], 0, n), ptr(&u[1], 1, n), ptr(&u[2], 2, n),
                                               ptr(&u[3], 3, n), ptr(&u[4], 4, n), ptr(&u[5], 5, n), ptr(&u[6], 6, n),
                                               ptr(&u[7], 7, n));
         }},
        {"_GetFanControlFanDataByFanStep", 2,
         [](void* h, A& a, int n) {
             // The two outputs start at u[0] and u[8], so each has room for 8 values and 4 from
             // one cannot run into the other.
             return _GetFanControlFanDataByFanStep(h, 0, 4, ptr(&a.u[0], 0, n), ptr(&a.u[8], 1, n));
         }},
        {"_GetFanControlNsmfDataByFan", 8,
         [](void* h, A& a, int n) {
             unsigned int* u = a.u;
             return _GetFanControlNsmfDataByFan(h, 0, ptr(&u[0], 0, n), ptr(&u[1], 1, n), ptr(&u[2], 2, n),
                                                ptr(&u[3], 3, n), ptr(&u[4], 4, n), ptr(&u[5], 5, n), ptr(&u[6], 6, n),
                                                ptr(&u[7], 7, n));
         }},
        {"_GetFanControlNsmfDataByFanStep", 2,
         [](void* h, A& a, int n) {
             // Same split of u as above, with one more fixed argument before the count.
             return _GetFanControlNsmfDataByFanStep(h, 0, 1, 4, ptr(&a.u[0], 0, n), ptr(&a.u[8], 1, n));
         }},
        {"_GetFanControlCapability", 4,
         [](void* h, A& a, int n) {
             return _GetFanControlCapability(h, ptr(&a.i[0], 0, n), ptr(&a.i[1], 1, n), ptr(&a.i[2], 2, n),
                                             ptr(&a.i[3], 3, n));
         }},
        {"_GetUsbPowerStatusBySingle", 1,
         [](void* h, A& a, int n) { return _GetUsbPowerStatusBySingle(h, 1, ptr(&a.flag, 0, n)); }},
        {"_GetUsbPowerStatusByGroup", 1,
         [](void* h, A& a, int n) { return _GetUsbPowerStatusByGroup(h, ptr(&a.u[0], 0, n)); }},
        {"_GetUsbPowerSWSupport", 1, [](void* h, A& a, int n) { return _GetUsbPowerSWSupport(h, ptr(&a.u[0], 0, n)); }},
        {"_GetUsbPowerAvailableUsbPort", 1,
         [](void* h, A& a, int n) {
             // The size goes by value here, so it is no pointer to test; the cast is there because
             // sizeof gives an unsigned type.
             return _GetUsbPowerAvailableUsbPort(h, 1, ptr(a.names, 0, n), static_cast<int>(sizeof a.names));
         }},
        {"_GetUsbPowerCorrespondingSwitch", 2,
         [](void* h, A& a, int n) {
             // The first pointer is input and the second output; a null in either place has to
             // give the same -1.
             return _GetUsbPowerCorrespondingSwitch(h, ptr(a.port, 0, n), ptr(&a.i[0], 1, n));
         }},
    };
}

TEST(HandleNullPointers, EachPointerNullInTurnGivesMinusOneAndDoesNothing) {
    // Set up before the handle, so the manager behind the handle is created on this board.
    ManagerBoard b(16);
    b.board().setVirtualSleep(true);
    // One handle serves the whole table. A call that changed something in spite of its null would
    // therefore be seen by later rows too.
    void* h = CreateTeskCHwIoManagerClass();
    ASSERT_NE(h, nullptr);
    for (const auto& row : rows()) {
        for (int nullAt = 0; nullAt < row.pointers; ++nullAt) {
            // Adds 1 so that a failure counts from one: nullAt 0 of 4 reads "pointer 1 of 4 null".
            SCOPED_TRACE(std::string(row.function) + ", pointer " + std::to_string(nullAt + 1) + " of " +
                         std::to_string(row.pointers) + " null");
            // New for each call, so lengths or values left by the previous one cannot influence
            // this one.
            Args args;
            // The log and the tool calls are emptied before the call, so whatever they hold
            // afterwards came from it.
            b.clearLog();
            b.board().clearToolCalls();
            // Events are not cleared but counted, and the count is compared after the call.
            const auto events = b.board().events().size();
            EXPECT_EQ(row.call(h, args, nullAt), -1);
            EXPECT_TRUE(b.messagesOf("CHwIoAdapter").empty()) << "the adapter was reached";
            EXPECT_TRUE(b.board().toolCalls().empty());
            EXPECT_EQ(b.board().events().size(), events);
        }
    }
    DisposeTeskCHwIoMgrClass(h);
}

// Every function whose signature has a pointer is in the table.
TEST(HandleNullPointers, TheTableHasEveryFunctionWithPointers) {
    // Holds std::string, not const char*, so that lookup goes by the text and not by the address.
    std::set<std::string> inTable;
    for (const auto& row : rows()) inTable.insert(row.function);
    // Kept by hand. A function added to the handle interface has to go either here or, if it takes
    // a pointer, into rows().
    const std::set<std::string> withoutPointers = {
        "_DisableWatchdogTimer",
        "_SetWatchdogTimerValue",
        "_WDogStart",
        "_WDogStop",
        "_WDogClearTimer",
        "_GPIOSetDirection",
        "_GPIOSetLevel",
        "_GPIOExportSysNode",
        "_I2CProbeDevice",
        "_DisplayBackLightSetEnable",
        "_DisplaySetBrightness",
        "_SetDevicePowerSchedule",
        "_SetDevicePowerScheduleFullWeek",
        "_Beep",
        "_SetFanControlFanMode",
        "_SetFanControlNormalMode",
        "_SetFanControlFanModeWithNsmf",
        "_SetFanControlManualModeByFan",
        "_SetUsbPowerBySingle",
        "_SetUsbPowerByGroup",
        "_RefreshUsbPowerBySingle",
        "_RefreshUsbPowerByGroup",
    };
    for (auto name : boardmgr_test::kHandleFunctions) {
        const std::string n(name);
        // The two sides are booleans that must differ, so each name is in exactly one place.
        // "_Beep" gives false and true and passes; a name in neither list gives false twice and
        // fails, as does a name in both.
        EXPECT_NE(inTable.count(n) == 1, withoutPointers.count(n) == 1) << n;
    }
}

}  // namespace
