// The adapter's board set-up: which libboardio initialisation each kind of
// board gets, retries, the unidentified board, and un-initialisation.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "adapter/hw_io_adapter.h"
#include "adapter/io_lib_init.h"
#include "core/exports_common.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "manager_test_support.h"

namespace {

using boardmgr_test::ManagerBoard;

struct InitCase {
    int model;
    const char* initLine;  // libboardio's line naming the export that ran
    int ioType;            // mIoType the set-up chose
    IO_TYPE activeBackEnd;
    int gpioKind;  // GPIO_TYPE handed to libboardio
    int monitorKind;
};

TEST(AdapterSetUp, EachBackEndKindGetsItsInitialisation) {
    const InitCase cases[] = {
        // Super I/O board, GPIO on the SMBus expander (access type 2 -> kind 1).
        {5, "InitTeskIoLib_SIO - Init", SIO, SIO, GPIO_TYPE_SMBUS1, 0},
        // The one Super I/O board with hardware-monitor kind 5 (access type 1 -> kind 0).
        {36, "InitTeskIoLib_SIO - Init", SIO, SIO, GPIO_TYPE_SIO, 5},
        // Embedded-controller board of the fixed list.
        {16, "InitTeskIoLib_EC - Init", EC, EC, GPIO_TYPE_EC, 0},
        // Mixed back-end, GPIO access type 4 -> kind 5.
        {28, "InitTeskIoLib_EC - Init", MULTI_IO, MULTI_IO, GPIO_TYPE_MULITIIO_VORDAN, 0},
        // Kyb mini PC.
        {34, "InitTeskIoLib_KYB_EC - Init", KYB_EC, KYB_EC, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        ManagerBoard b(c.model);
        {
            CHwIoAdapter adapter;
            EXPECT_TRUE(adapter.isModelSupported());
            EXPECT_EQ(adapter.modelInfo().mIoType, c.ioType);
            EXPECT_EQ(b.logCount("TeskIoLib", c.initLine), 1);
            EXPECT_TRUE(b.logged("CHwIoAdapter", "Init IO Lib successfully at 1 time"));
            auto* controller = boardio::currentIoController();
            ASSERT_NE(controller, nullptr);
            EXPECT_EQ(controller->ioType(), c.activeBackEnd);
            if (c.gpioKind >= 0) {
                EXPECT_EQ(controller->gpioType(), c.gpioKind);
            }
            if (c.monitorKind >= 0) {
                EXPECT_EQ(controller->hwmonitorType(), c.monitorKind);
            }
            EXPECT_EQ(adapter.gpioPinTypeCopy(), adapter.modelInfo().mGpioPinType);
        }
        // The destructor takes the controller away.
        EXPECT_EQ(boardio::currentIoController(), nullptr);
    }
}

// A normal start on a model board logs no error line: on a board an error
// line means a fault. Only the mixed-back-end models read modelConfig.xml.
TEST(AdapterSetUp, ANormalStartLogsNoErrorLine) {
    for (int model : {5, 16, 22, 26, 28, 30, 32, 34}) {
        SCOPED_TRACE("model " + std::to_string(model));
        ManagerBoard b(model);
        CHwIoAdapter adapter;
        ASSERT_TRUE(adapter.isModelSupported());
        for (const auto& line : b.logLines()) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    }
}

TEST(AdapterSetUp, ABoardOutsideTheFixedListWithEcGpioGetsTheEcInitialisation) {
    // Model 7 takes its GPIO access type from the OEM record: source 39 is
    // the embedded controller's first GPIO channel (access type 3).
    ManagerBoard b(7);
    emu::setDmiOemString(b.board(), 8, emu_models::oemRecord(39, "12000"));
    CHwIoAdapter adapter;
    EXPECT_EQ(adapter.modelInfo().mGpioType, 3);
    EXPECT_EQ(adapter.modelInfo().mIoType, EC);
    EXPECT_EQ(b.logCount("TeskIoLib", "InitTeskIoLib_EC - Init"), 1);
    ASSERT_NE(boardio::currentIoController(), nullptr);
    EXPECT_EQ(boardio::currentIoController()->gpioType(), GPIO_TYPE_EC);
}

TEST(AdapterSetUp, UnidentifiedBoardIsNotInitialised) {
    ManagerBoard b("model-unidentified");
    CHwIoAdapter adapter;
    EXPECT_FALSE(adapter.isModelSupported());
    EXPECT_EQ(boardio::currentIoController(), nullptr);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "Current Model [Generic Board X100] is not supported"));
    EXPECT_EQ(b.logCount("TeskIoLib", "InitTeskIoLib_"), 0);
    // No caches were filled.
    EXPECT_EQ(adapter.gpioPinTypeCopy(), 0);
    EXPECT_EQ(adapter.fanStepCount(), 0);
}

TEST(AdapterSetUp, ARefusedInitialisationIsUndoneAndTriedAgain) {
    // A controller of other kinds is in place: the Super I/O initialisation
    // refuses it once, the un-initialisation clears it, the second attempt
    // builds the board's own.
    ManagerBoard b(36);
    ASSERT_EQ(::InitTeskIoLib_SIO(0, GPIO_TYPE_EC), 1);
    b.clearLog();
    CHwIoAdapter adapter;
    EXPECT_EQ(b.logCount("TeskIoLib", "InitTeskIoLib_SIO - Init"), 2);
    EXPECT_EQ(b.logCount("TeskIoLib", "UninitTeskIoLib"), 1);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "Init IO Lib successfully at 2 time"));
    ASSERT_NE(boardio::currentIoController(), nullptr);
    EXPECT_EQ(boardio::currentIoController()->hwmonitorType(), 5);
}

// The set-up takes no board lock (boardctld's start reaches its first clear
// only after it, and a lock wait lasts the tool call running): the USB
// switches software may control are asked at the first USB power call, once,
// whatever the answer. The set-up asked for them under the lock.
TEST(AdapterSetUp, TakesNoBoardLockTheUsbSwitchesAreAskedOnceAtTheFirstUse) {
    const std::pair<int, unsigned int> cases[] = {{16, 0b1111}, {5, 0}, {36, 0x7F}, {34, 0}};
    for (const auto& [model, switches] : cases) {
        SCOPED_TRACE("model " + std::to_string(model));
        ManagerBoard b(model);
        CHwIoAdapter adapter;
        ASSERT_TRUE(adapter.isModelSupported());
        EXPECT_TRUE(b.messagesOf("IO/CMutex").empty()) << b.messagesOf("IO/CMutex").front();
        EXPECT_EQ(b.logCount("CHwIoAdapter", "InitUsbSupportedSwitchBitMap"), 0);
        for (int use = 0; use < 2; ++use) {
            unsigned int known = 0xFFFF;
            EXPECT_EQ(adapter.GetUsbPowerSWSupport(&known), 1);
            EXPECT_EQ(known, switches);
        }
        EXPECT_EQ(b.logCount("CHwIoAdapter", "InitUsbSupportedSwitchBitMap"), 1);
    }
}

// Stands in for libboardio's initialisation exports for one test.
class ReplacedInit {
public:
    explicit ReplacedInit(IoLibInit replacement) : saved_(ioLibInit()) {
        calls().clear();
        ioLibInit() = replacement;
    }
    ~ReplacedInit() { ioLibInit() = saved_; }
    // What the set-up called, in order.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }

private:
    IoLibInit saved_;
};

IoLibInit recordingInit(int (*ec)(EC_TYPE, GPIO_TYPE)) {
    return {[](HWMONITOR_TYPE, GPIO_TYPE) { return 0; }, ec, [] { return 0; },
            [] {
                ReplacedInit::calls().push_back("uninit");
                ::UninitTeskIoLib();
            }};
}

TEST(AdapterSetUp, AnInitialisationThatAlwaysRefusesIsTriedFiveTimes) {
    ManagerBoard b(16);
    ReplacedInit init(recordingInit([](EC_TYPE, GPIO_TYPE) {
        ReplacedInit::calls().push_back("init");
        return 0;
    }));
    {
        CHwIoAdapter adapter;
        const std::vector<std::string> fiveTimes = {"init",   "uninit", "init",   "uninit", "init",
                                                    "uninit", "init",   "uninit", "init",   "uninit"};
        EXPECT_EQ(ReplacedInit::calls(), fiveTimes);
        EXPECT_EQ(b.logCount("CHwIoAdapter", "Failed to init IO Lib after 5 times"), 1);
        EXPECT_FALSE(b.logged("CHwIoAdapter", "Init IO Lib successfully"));
        // The set-up goes on, and asks the firmware nothing.
        EXPECT_FALSE(b.logged("CHwIoAdapter", "Fail to get fan"));
        EXPECT_EQ(adapter.gpioPinTypeCopy(), adapter.modelInfo().mGpioPinType);
        // Still usable: what needs no controller answers.
        bool supported = false;
        EXPECT_EQ(adapter.GetFunctionSupport(4, &supported), 1);
        EXPECT_TRUE(supported);
    }
    // And the destructor un-initialises once more.
    EXPECT_EQ(ReplacedInit::calls().back(), "uninit");
    EXPECT_EQ(ReplacedInit::calls().size(), 11u);
}

TEST(AdapterSetUp, AnInitialisationThatThrowsCountsAsRefused) {
    ManagerBoard b(16);
    ReplacedInit init(recordingInit([](EC_TYPE, GPIO_TYPE) -> int {
        ReplacedInit::calls().push_back("init");
        if (ReplacedInit::calls().size() == 1) throw std::runtime_error("Cannot create semaphore");
        return ::InitTeskIoLib_EC(EC_5125_BOARD1, GPIO_TYPE_EC);
    }));
    std::unique_ptr<CHwIoAdapter> adapter;
    ASSERT_NO_THROW(adapter = std::make_unique<CHwIoAdapter>());
    EXPECT_EQ(ReplacedInit::calls(), (std::vector<std::string>{"init", "uninit", "init"}));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "InitTeskIoLib_EC Failed : Cannot create semaphore"));
    EXPECT_TRUE(b.logged("CHwIoAdapter", "Init IO Lib successfully at 2 time"));
    EXPECT_NE(boardio::currentIoController(), nullptr);
}

// The set-up asks the firmware nothing (boardctld clears the watchdog only
// once it has ended, and a firmware operation waits for every one queued
// before it): the fan caches come from the firmware capability at the first
// use that needs them.
TEST(AdapterSetUp, FanCachesComeFromTheFirmwareCapabilityAtTheFirstUse) {
    // Model 5's OEM record maps fans 0 and 1 only; the firmware offers
    // manual curves on all five fans.
    ManagerBoard b(5);
    emu::fwsetup::addFanOptions(b.board(), 4);
    auto firmwareCalls = [&] {
        size_t n = 0;
        for (const auto& call : b.board().toolCalls())
            n += !call.empty() && call[0].find("LTeskIotSetupMod") != std::string::npos;
        return n;
    };
    CHwIoAdapter adapter;
    EXPECT_EQ(firmwareCalls(), 0u);
    EXPECT_EQ(adapter.fanStepCount(), 0);
    EXPECT_EQ(adapter.currentFanMode(), 0);
    unsigned int t[4] = {}, d[4] = {};
    EXPECT_EQ(adapter.GetFanControlNsmfDataByFanStep(0, 1, 4, t, d), 1);
    int version = 0, steps = 0, modes = 0, manual = 0;
    ASSERT_EQ(::HwmGetFanControlCapability(&version, &steps, &modes, &manual), 1);
    ASSERT_EQ(manual, 0b11111);
    EXPECT_EQ(adapter.fanStepCount(), 4);
    EXPECT_EQ(adapter.fanModeListBitmap(), modes);
    EXPECT_EQ(adapter.fanManualBitmap(), 0b00011);
    EXPECT_TRUE(b.logged("CHwIoAdapter", "real fan support manual bit map = 3"));
}

}  // namespace
