// Initialisation, the controller and the fixed answers of the back-ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "boardio_fixture.h"
#include "core/cmutex.h"
#include "core/exports_common.h"
#include "ec/io_ec_control.h"
#include "kyb/io_kyb_control.h"
#include "sio/io_sio_control.h"

namespace {

using namespace boardio;
using boardio::testing::BoardioTest;

class Init : public BoardioTest {};

// A second super I/O init is accepted when both its monitor kind and its GPIO kind equal those
// recorded by the first. It returns 1 and leaves the same object in place, so pointers taken
// earlier stay usable. A mismatch in either value gives 0 and an error line, and the existing
// controller stays.
TEST_F(Init, SuperIoTwiceKeepsOneControllerAndRefusesOtherKinds) {
    EXPECT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 1);
    IoController* first = currentIoController();
    // Stops here on null, because two null pointers would also compare equal below and hide a
    // failed init.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 1);
    EXPECT_EQ(currentIoController(), first);
    EXPECT_TRUE(logHas("[info] [TeskIoLib] : InitTeskIoLib_SIO - Init with TeskIoLib gpioType = SIO"));
    EXPECT_TRUE(logHas("[debug] [TeskIoLib] : gPtrIoControl is not NULL for SIO"));

    // One argument differs at a time: first the GPIO kind with monitor kind 5 kept, then the
    // monitor kind with the GPIO kind kept. Each refusal writes its own error line, hence the
    // count of 2.
    EXPECT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SMBUS2), 0);
    EXPECT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 0);
    EXPECT_EQ(logCount("[error] [TeskIoLib] : Another teskiolib is on-using, please execute UninitTeskIoLib first."),
              2u);
    EXPECT_EQ(currentIoController(), first);
}

// The super I/O init compares recorded numbers, not the kind of controller that exists. It can
// therefore return 1 while an EC or Kyb-EC controller stays active, so a caller cannot take 1 as
// proof of a super I/O back-end.
TEST_F(Init, SuperIoAfterAnotherKindComparesWhatThatControllerRecorded) {
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    EXPECT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_EC), 1) << "monitor kind 0 and the EC init's GPIO kind";
    EXPECT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 0);
    EXPECT_EQ(currentIoController()->ioType(), EC);
    // The Kyb init below refuses any existing controller, so the EC one has to go first.
    UninitTeskIoLib();

    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    // GPIO_TYPE_SIO has the value 0, so the pair (0, GPIO_TYPE_SIO) matches what a Kyb-EC
    // controller records without being given either value. With monitor kind 5 the pair no longer
    // matches and the call is refused.
    EXPECT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1) << "a Kyb-EC controller recorded 0 and 0";
    EXPECT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 0);
    EXPECT_EQ(currentIoController()->ioType(), KYB_EC);
}

// The three inits treat an existing controller differently. The EC one returns 1 without comparing
// kinds and keeps whatever is there, while the Kyb one returns 0 even when the existing controller
// is itself a Kyb one.
TEST_F(Init, EcKeepsAnyExistingControllerAndKybRefusesAll) {
    ASSERT_EQ(InitTeskIoLib_SIO(5, GPIO_TYPE_SIO), 1);
    IoController* sio = currentIoController();
    EXPECT_EQ(InitTeskIoLib_EC(EC_5125_BOARD3, GPIO_TYPE_EC), 1);
    EXPECT_EQ(currentIoController(), sio);
    EXPECT_TRUE(logHas("[debug] [TeskIoLib] : gPtrIoControl is not NULL for EC"));
    EXPECT_EQ(InitTeskIoLib_KYB_EC(), 0);
    EXPECT_TRUE(logHas("[debug] [TeskIoLib] : gPtrIoControl is not NULL for KYB_EC"));
    UninitTeskIoLib();

    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    IoController* kyb = currentIoController();
    EXPECT_EQ(InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC), 1);
    EXPECT_EQ(currentIoController(), kyb);
    EXPECT_EQ(InitTeskIoLib_KYB_EC(), 0);
    EXPECT_EQ(currentIoController(), kyb);
}

TEST_F(Init, UninitWithoutControllerOnlyLogs) {
    // The next check compares the whole list of messages, so lines from the setup must be gone. An
    // uninit with nothing to destroy leaves exactly one line and no destructor line.
    clearLog();
    UninitTeskIoLib();
    EXPECT_EQ(logMessages(), std::vector<std::string>{"[TeskIoLib] : UninitTeskIoLib"});
    ASSERT_EQ(InitTeskIoLib_SIO(0, GPIO_TYPE_SIO), 1);
    UninitTeskIoLib();
    EXPECT_EQ(currentIoController(), nullptr);
    EXPECT_TRUE(logHas("[debug] [IoController] : Try to deconstruct"));
}

// A number's name in the log depends on the path that prints it. EC kind 9 is EC_TYPE_NONE in the
// export's line but NOT_SUPPORT in the constructor's, and GPIO kind 5 reads MULITIIO_VORDAN after
// an EC init but SOLVEN after a super I/O one. Unknown kinds are still accepted: 9 ends up on the
// EC back-end.
TEST_F(Init, KindNamesInTheLog) {
    ASSERT_EQ(InitTeskIoLib_EC(static_cast<EC_TYPE>(9), static_cast<GPIO_TYPE>(5)), 1);
    EXPECT_TRUE(logHas(
        "[TeskIoLib] : InitTeskIoLib_EC - Init with TeskIoLib, ecType = EC_TYPE_NONE, gpioType = MULITIIO_VORDAN"));
    EXPECT_TRUE(
        logHas("[info] [IoController] : IoController constructor, ecType = NOT_SUPPORT, gpioType = "
               "MULITIIO_VORDAN"));
    EXPECT_TRUE(logHas("[info] [IoController] : IO TYPE = EC"));
    UninitTeskIoLib();
    ASSERT_EQ(InitTeskIoLib_SIO(5, static_cast<GPIO_TYPE>(5)), 1);
    EXPECT_TRUE(logHas("[IoController] : IoController constructor, hwmonitorType = 5, gpioType = SOLVEN"));
    UninitTeskIoLib();
    ASSERT_EQ(InitTeskIoLib_EC(EC_5125_BOARD4, static_cast<GPIO_TYPE>(6)), 1);
    EXPECT_TRUE(logHas("ecType = EC_5125_BOARD4, gpioType = CUST_SOLVEN"));
    EXPECT_TRUE(logHas("[info] [IoController] : IO TYPE = MULTI_IO"));
}

// These tests mostly build IoController objects directly, apart from the one the exports share, so
// several can exist in turn or side by side.
class Controller : public BoardioTest {};

// EC kinds 2, 3 and 4 select the mixed back-end; the other kinds tried, including 0 and the
// out-of-range 9, fall to the plain EC one.
TEST_F(Controller, EcBoardKindsPickTheEcOrTheMixedBackEnd) {
    struct Case {
        int kind;
        IO_TYPE active;
        const char* name;
    };
    const Case cases[] = {
        {1, EC, "IoEcControl"},          {5, EC, "IoEcControl"},          {6, EC, "IoEcControl"},
        {0, EC, "IoEcControl"},          {9, EC, "IoEcControl"},          {2, MULTI_IO, "MultiIoControl"},
        {3, MULTI_IO, "MultiIoControl"}, {4, MULTI_IO, "MultiIoControl"},
    };
    for (const auto& c : cases) {
        IoController controller(static_cast<EC_TYPE>(c.kind), GPIO_TYPE_EC);
        EXPECT_EQ(controller.ioType(), c.active) << c.kind;
        EXPECT_STREQ(controller.GetIoController()->GetName(), c.name) << c.kind;
        // The back-end keeps the number as it was passed, even when the choice fell through to the
        // default: kind 9 is still 9 here.
        EXPECT_EQ(controller.GetIoController()->ecType, c.kind);
        EXPECT_EQ(controller.hwmonitorType(), 0);
        EXPECT_EQ(controller.gpioType(), GPIO_TYPE_EC);
        // The SIO, EC and mixed back-ends are all built whichever one is active; the Kyb slot
        // stays empty.
        for (IO_TYPE slot : {SIO, EC, MULTI_IO}) EXPECT_NE(controller.backEnd(slot), nullptr);
        EXPECT_EQ(controller.backEnd(KYB_EC), nullptr);
    }
}

TEST_F(Controller, SuperIoAndKybControllers) {
    IoController sio(5, GPIO_TYPE_SMBUS1);
    EXPECT_STREQ(sio.GetIoController()->GetName(), "IoSioControl");
    EXPECT_EQ(sio.GetIoController()->hwmonitorType, 5);
    EXPECT_EQ(sio.hwmonitorType(), 5);
    EXPECT_EQ(sio.gpioType(), GPIO_TYPE_SMBUS1);
    // The idle EC back-end exists here too, but no EC kind was passed, so it holds 0.
    EXPECT_EQ(sio.backEnd(EC)->ecType, 0);

    IoController kyb(KYB_EC);
    EXPECT_STREQ(kyb.GetIoController()->GetName(), "IoKybControl");
    EXPECT_EQ(kyb.hwmonitorType(), 0);
    // GPIO_TYPE_SIO is simply the value 0 here, not a sign of a super I/O chip: the loop below
    // finds the other three slots empty.
    EXPECT_EQ(kyb.gpioType(), GPIO_TYPE_SIO);
    for (IO_TYPE slot : {SIO, EC, MULTI_IO}) EXPECT_EQ(kyb.backEnd(slot), nullptr);
    EXPECT_TRUE(logHas("[debug] [IoController] : IoController constructor, _iotype = KYB_EC"));
}

// The constructor that takes a bare IO_TYPE throws for everything tried except KYB_EC, including
// 7, which names no kind. It logs the number before throwing, so EC shows up as 1.
TEST_F(Controller, OnlyTheKybKindIsAcceptedAlone) {
    for (IO_TYPE kind : {SIO, EC, MULTI_IO, static_cast<IO_TYPE>(7)}) {
        try {
            IoController controller(kind);
            ADD_FAILURE() << "accepted " << kind;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "IoController constructor: Unsupported IO_TYPE");
        }
    }
    EXPECT_TRUE(logHas("[error] [IoController] : IoController constructor, Unsupported IO_TYPE = 1"));
    // This init returns 0 if a controller exists, so the 1 also shows that the four throws left
    // none behind.
    EXPECT_EQ(InitTeskIoLib_KYB_EC(), 1);
}

TEST_F(Controller, IoTypeNames) {
    EXPECT_STREQ(IoController::TransIo_TypeToString(SIO), "SIO");
    EXPECT_STREQ(IoController::TransIo_TypeToString(EC), "EC");
    EXPECT_STREQ(IoController::TransIo_TypeToString(MULTI_IO), "MULTI_IO");
    // This name is shorter than the one in the constructor's log line, which prints KYB_EC. A log
    // search has to allow for both.
    EXPECT_STREQ(IoController::TransIo_TypeToString(KYB_EC), "KYB");
    EXPECT_STREQ(IoController::TransIo_TypeToString(static_cast<IO_TYPE>(4)), "UNKNOWN");
}

class BackEnds : public BoardioTest {};

TEST_F(BackEnds, KindsSetByTheConstructors) {
    IoEcControl ec;
    IoSioControl sio(5, GPIO_TYPE_SIO);
    IoKybControl kyb;
    EXPECT_EQ(ec.ioType, 1);
    EXPECT_EQ(ec.fanIoType, 1);
    EXPECT_EQ(sio.ioType, 0);
    EXPECT_EQ(sio.fanIoType, 0);
    EXPECT_EQ(sio.hwmonitorType, 5);
    EXPECT_EQ(kyb.ioType, 3);
    EXPECT_EQ(kyb.fanIoType, 3);
    EXPECT_TRUE(logHas("[debug] [IoEcControl] : IoEcControl DEFAULT constructor"));
    EXPECT_TRUE(logHas("[IoSioControl] : IoSioControl DEFAULT constructor, _hwmonitorType = 5, _gpioType = 0"));
    EXPECT_TRUE(logHas("[IoKybControl] : IoKybControl DEFAULT constructor"));
}

// The lock is held for the whole query. A call that had to wait for it would log "Continue to wait
// mutex", so the absence of that line shows that the answer is fixed and needs no lock.
TEST_F(BackEnds, EcHasNoExtendedIoAndAnswersWithoutTheLock) {
    board().setVirtualSleep(true);
    CMutex held("Test");
    ASSERT_EQ(held.lock(), 0);
    IoEcControl ec;
    // Starts as true, so the false below must have been written by the call.
    bool supported = true;
    EXPECT_EQ(ec.GpioGetExtIoSupportByVORDAN(&supported), 1);
    EXPECT_FALSE(supported);
    held.unlock();
    EXPECT_FALSE(logHas("Continue to wait mutex"));
}

// Two different codes mean "not available" here: the GPIO calls return -2 and the watchdog calls
// return 0. The watchdog getters also leave their outputs alone, which the starting values 77 and
// true make visible.
TEST_F(BackEnds, KybHasNoGpioAndNoWatchdog) {
    IoKybControl kyb;
    bool b = true;
    unsigned seconds = 77;
    EXPECT_EQ(kyb.GpioQueryId(1, 1), -2);
    EXPECT_EQ(kyb.GpioGetDirection(1, &b, 1), -2);
    EXPECT_EQ(kyb.GpioSetLevel(1, true, 1), -2);
    EXPECT_EQ(kyb.GpioGetExtIoSupportByVORDAN(&b), -2);
    EXPECT_EQ(kyb.GetWatchdogTimerValue(&seconds), 0);
    EXPECT_EQ(seconds, 77u);
    EXPECT_EQ(kyb.GetWatchdogStatus(&b), 0);
    EXPECT_TRUE(b);
    EXPECT_EQ(kyb.StartWatchdog(10), 0);
    // Shared defaults: no port lists, no sensor groups elsewhere.
    char buffer[8] = {};
    int sw = 0;
    EXPECT_EQ(kyb.GetUsbPowerAvailableUsbPort(1, buffer, 8), -2);
    EXPECT_EQ(kyb.GetUsbPowerCorrespondingSwitch("1-1", &sw), -2);
    unsigned l1 = 8, l2 = 8;
    IoSioControl sio(0, GPIO_TYPE_SIO);
    // The same buffer serves for ids and names because a refused call has nothing to write.
    EXPECT_EQ(sio.GetSupportedTemperatureGroup(buffer, buffer, &l1, &l2), -2);
    // The qualified call bypasses the override and reaches the base class's own name.
    EXPECT_STREQ(sio.IoControlBase::GetName(), "IoControlBase");
}

class WithoutController : public BoardioTest {};

// The watchdog and GPIO settings are stored and read back under the board lock without needing a
// controller. The delay starts at -9 so that the stored 0 is seen to be written, and the disable
// value, which the three-argument setter does not take, reads back as -1.
TEST_F(WithoutController, StoredSettingsWorkBeforeInitialisation) {
    EXPECT_EQ(HwmSetWdtConfigData(1, 0, 60, 30), 1);
    int sw = 0, delay = -9, reset = 0, clear = 0;
    EXPECT_EQ(HwmGetWdtConfigData(&sw, &delay, &reset, &clear), 1);
    EXPECT_EQ(sw, 1);
    EXPECT_EQ(delay, 0);
    EXPECT_EQ(reset, 60);
    EXPECT_EQ(clear, 30);
    EXPECT_EQ(HwmSetGpioConfigData(1, 3, 2), 1);
    int dirs = 0, levels = 0, disable = 0;
    EXPECT_EQ(HwmGetGpioConfigData(&sw, &dirs, &levels, &disable), 1);
    EXPECT_EQ(dirs, 3);
    EXPECT_EQ(levels, 2);
    EXPECT_EQ(disable, -1);
    EXPECT_TRUE(logHas("HwmSetWdtConfigData : Occupied mutex successully"));
    EXPECT_TRUE(logHas("HwmGetGpioConfigData : Mutex released"));
    EXPECT_FALSE(logHas("No avaiable gPtrIoControl"));
}

// Runs a fake dmidecode script that prints a prepared file. Output comes back unedited, trailing
// newline included, but is cut at 41 characters: 50 letters give 41. Empty output gives 0.
TEST_F(WithoutController, OemStringEightComesFromDmidecode) {
    struct Case {
        std::string printed;
        int result;
        std::string copied;
    };
    const std::string long50(50, 'x');
    const Case cases[] = {
        {"C1:AB12;\n", 1, "C1:AB12;\n"},
        {long50, 1, std::string(41, 'x')},
        {std::string("ab\0cd", 5), 1, "ab"},
        {"", 0, ""},
    };
    const std::string tool = board().stateDir() + "/bin/dmidecode";
    for (const auto& c : cases) {
        // Cleared in each turn, so the comparison below proves one run per case with exactly these
        // arguments.
        board().clearToolCalls();
        // The output byte for byte (it may hold a NUL).
        std::ofstream(board().stateDir() + "/out", std::ios::binary) << c.printed;
        // The temporary stream closes at the end of the statement, so the script is complete
        // before it is run. A new file has no execute permission, which is why chmod follows.
        std::ofstream(tool) << "#!/bin/sh\nexec cat '" << board().stateDir() << "/out'\n";
        ::chmod(tool.c_str(), 0755);
        char buffer[64] = {};
        EXPECT_EQ(HwmGetWmiDmiOemString8(buffer), c.result) << c.printed;
        EXPECT_EQ(std::string(buffer), c.copied);
        EXPECT_EQ(board().toolCalls(), (std::vector<std::vector<std::string>>{{"dmidecode", "--oem-string", "8"}}));
    }
    // A tool that cannot be started.
    std::ofstream(tool) << "#!/nonexistent/interpreter\n";
    // The script keeps its execute permission but names a missing interpreter, so starting it
    // fails. That gives -2, distinct from 0 for a tool that ran and printed nothing and from -1
    // for a null buffer.
    char buffer[64] = {};
    EXPECT_EQ(HwmGetWmiDmiOemString8(buffer), -2);
    EXPECT_EQ(HwmGetWmiDmiOemString8(nullptr), -1);
}

}  // namespace
