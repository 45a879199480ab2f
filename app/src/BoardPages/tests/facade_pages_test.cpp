// The pages through the board API facade on its recording adapter: what
// reaches the library.
#include <gtest/gtest.h>

#include <cstring>

#include "BoardCalls.h"
#include "RecordingTeskApiMgr.h"
#include "TeskApiController.h"
#include "UsbPwrCtrlModel.h"
#include "WatchdogRowLogic.h"

namespace {

using teskapi::testing::RecordingTeskApiMgr;
using teskapi::testing::Script;

// The recording adapter with USB ports and a stored watchdog configuration.
class BoardAdapter : public RecordingTeskApiMgr {
public:
    using RecordingTeskApiMgr::RecordingTeskApiMgr;
    // Bits 0 and 2 are set, so ports 0 and 2 exist and port 1 does not. The base class is called
    // last, to record the call and supply the status.
    uint32_t ApiGetUsbPowerSWSupport(unsigned int* mask) override {
        *mask = 0b101;
        return RecordingTeskApiMgr::ApiGetUsbPowerSWSupport(mask);
    }
    // Only bit 0 is set: port 0 starts on and port 2 off.
    uint32_t ApiGetUsbPowerStatusByGroup(unsigned int* mask) override {
        *mask = 0b001;
        return RecordingTeskApiMgr::ApiGetUsbPowerStatusByGroup(mask);
    }
    uint32_t ApiGetUsbPowerAvailableUsbPort(int port, char* buffer, int size) override {
        // Bounded by the caller's size and always terminated. Port 2 gives "USB2".
        std::snprintf(buffer, size_t(size), "USB%d", port);
        return RecordingTeskApiMgr::ApiGetUsbPowerAvailableUsbPort(port, buffer, size);
    }
    uint32_t ApiGetWdtConfigData(int* on, int* delay, int* reset, int* clear) override {
        *on = 1, *delay = 0, *reset = 90, *clear = 45;
        return RecordingTeskApiMgr::ApiGetWdtConfigData(on, delay, reset, clear);
    }
};

// The order of the members matters: the adapter inside api shares script, and calls refers to api.
// They are built from top to bottom and destroyed in reverse.
struct Facade {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    teskapi::TeskApiController api{std::make_unique<BoardAdapter>(script)};
    std::unique_ptr<boardpages::BoardCalls> calls = boardpages::callsOn(api);
};

// The gap at port 1 makes row and port differ, so a mix-up of the two would show.
TEST(PagesOnTheFacade, UsbMaskSelectsPortsZeroAndTwo) {
    Facade f;
    UsbPwrCtrlModel model(*f.calls);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "USB0");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "USB2");
    EXPECT_TRUE(model.data(model.index(0, 1)).toBool());
    EXPECT_TRUE(model.setData(model.index(1, 1), true));
    // Row 1 has to be sent as port 2.
    EXPECT_EQ(f.script->calls().last(), "TeskSetUsbPowerBySingle(2,1)");
}

TEST(PagesOnTheFacade, WatchdogRestartGoesToTheServiceStartInMilliseconds) {
    Facade f;
    boardpages::WatchdogRowLogic logic(*f.calls, nullptr, nullptr);
    boardpages::WdtRowSetup row = logic.setup(false);
    EXPECT_EQ(row.sliderValue, 90);
    EXPECT_EQ(row.switchOn, true);
    // setup() makes calls of its own, so only those after this point are compared.
    const int before = f.script->calls().size();
    logic.sliderChanged(true, 61);
    // The slider's 61 s become 61000 ms and the delay of 1 s becomes 1000. The running watchdog is
    // stopped before the new start.
    EXPECT_EQ(f.script->calls().mid(before), (QStringList{"EApiWDogStop()", "TeskWDogStartWdtService(1000,61000)"}));
}

}  // namespace
