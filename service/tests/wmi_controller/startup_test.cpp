// What the board offers, the display side at start, the configuration
// state, and one run of the real worker thread.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/wmi_method_ids.h"
#include "wmi_controller_test_support.h"

namespace wmitest {
namespace {

using namespace WmiC;

// One board and one answer of the fake EAPI check, with what the controller must then report.
// eapiModel counts only with eapiStatus 0, because FakeModelCheck leaves the result untouched
// otherwise: the last row says true and is still not capable.
struct CapabilityRow {
    const char* bios;
    unsigned eapiStatus;
    bool eapiModel;
    bool capable;
    int flags[5];  // failover, LED, server monitor, advanced, always watchdog
    int wdtType;
};

// clang-format off
const CapabilityRow kCapabilityRows[] = {
    {"KYBM1.0.12", 0xFFFFF0FFu, false, true,  {1, 1, 1, 1, 0}, 0},  // in the table and the failover list
    {"KYBE1.2.00", 0xFFFFF0FFu, false, true,  {0, 0, 1, 0, 1}, 1},  // the embedded controller's watchdog
    {"ABCDE.1.00", 0,           true,  true,  {0, 0, 1, 0, 0}, 1},  // the EAPI library knows the model
    {"ABCDE.1.00", 0,           false, false, {0, 0, 1, 0, 0}, 1},
    {"ABCDE.1.00", 0xFFFFF0FFu, true,  false, {0, 0, 0, 0, 0}, 0},  // the EAPI library could not start
};
// clang-format on

TEST_F(WmiControllerTest, CapabilityComesFromTheBoardTableOrTheEapiLibrary) {
    for (const CapabilityRow& row : kCapabilityRows) {
        SCOPED_TRACE(testing::Message() << row.bios << " eapi " << std::hex << row.eapiStatus << " " << row.eapiModel);
        board().writeFile("/sys/class/dmi/id/bios_version", std::string(row.bios) + "\n");
        model->status = row.eapiStatus;
        model->model = row.eapiModel;
        WmiController& c = make();
        EXPECT_EQ(c.CheckPlatformCapability(), row.capable);
        const int flags[5] = {c.CheckPlayerFailoverCapability(), c.CheckLedCapability(),
                              c.CheckServerMonitorCapability(), c.CheckAdvanceSettingCapability(),
                              c.CheckAlwaysWDTCapability()};
        EXPECT_TRUE(std::equal(flags, flags + 5, row.flags));
        EXPECT_EQ(c.GetWdtDriverType(), row.wdtType);
    }
    // The log is checked once after the loop, so one row that produces each message is enough.
    EXPECT_TRUE(logged(QtCriticalMsg, "TeskAPI error fffff0ff"));
    EXPECT_TRUE(logged(QtInfoMsg, "TeskAPI IsModelSupported false"));
    EXPECT_TRUE(logged(QtInfoMsg, "Product Not Capable"));
}

struct EmulationRow {
    int firmwareMode;
    int savedState;
    int displayMode;
};

// Saved state 2 turns firmware mode 3 into 1 and saved state 7 turns mode 1 into 3, while 0 and 6
// leave the firmware's mode as it is.
TEST_F(WmiControllerTest, TheSavedStateDecidesTheDisplayModeWhenTheFirmwareReportsOne) {
    const EmulationRow rows[] = {{3, 2, 1}, {1, 7, 3}, {3, 0, 3}, {1, 6, 1}};
    for (const EmulationRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "firmware " << row.firmwareMode << " saved " << row.savedState);
        emu::wmi::update(board(), [&](emu::wmi::State& s) { s.emulationMode = static_cast<uint8_t>(row.firmwareMode); });
        store.setKybCurrentConfigurationState(row.savedState);
        WmiController& c = make();
        c.setWMIDisplayEmulationBySW();
        EXPECT_EQ(c.getCurrentKyb().displayMode, row.displayMode);
        // The firmware's value is kept apart from the mode in use: in the first row it stays 3
        // while displayMode is 1.
        EXPECT_EQ(c.getDisplayEmulationValue(), row.firmwareMode);
        EXPECT_TRUE(c.getSWCallSupport());
    }
}

// Method 501 steps in when 505's ioctl fails, its status is not 0 or it reports mode 0. Faults 1
// and 2 leave 501 working, so its mode 3 is taken; fault 3 breaks 501 as well, so displayMode
// stays at 1.
TEST_F(WmiControllerTest, WithoutSoftwareControlTheModeComesFromMethod501) {
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.emulationMode = 3; });
    for (int fault : {1, 2, 3}) {
        SCOPED_TRACE(fault);
        emu::wmi::clearFaults(board());
        if (fault == 1) emu::wmi::injectErrno(board(), emu::wmi::kGetEmulationSw, EIO);
        if (fault == 2) emu::wmi::injectStatus(board(), emu::wmi::kGetEmulationSw, 4);
        if (fault == 3) {  // 505 works but reports no emulation value
            emu::wmi::update(board(), [](emu::wmi::State& s) { s.emulationMode = 0; });
            emu::wmi::injectErrno(board(), emu::wmi::kEmulationMode, EIO);
        }
        WmiController& c = make();
        c.setWMIDisplayEmulationBySW();
        EXPECT_FALSE(c.getSWCallSupport());
        EXPECT_EQ(seen().back().method, 501);
        EXPECT_EQ(c.getCurrentKyb().displayMode, fault == 3 ? 1 : 3);  // 501 failing keeps the start value
        // Puts mode 3 back after fault 3 has set it to 0, so the passes do not depend on their
        // order.
        emu::wmi::update(board(), [](emu::wmi::State& s) { s.emulationMode = 3; });
    }
    EXPECT_TRUE(logged(QtCriticalMsg, "Display Emulation call is failed from 505 - Error Code - [255]"));
    EXPECT_TRUE(logged(QtCriticalMsg, "Display Emulation call is failed - Error Code - [255]"));
}

// State 6 leaves the EDID file in place, which shows that it is the change to state 0, and not
// just any change, that clears the files and the list.
TEST_F(WmiControllerTest, ResettingTheConfigurationDeletesDisplayIdsAndPairFiles) {
    writeWorking(XMLFileType::EDID_SETTING, "x");
    writeWorking(XMLFileType::PAIRED_INFO, "x");
    WmiController& c = make();
    c.setEdid(PRIMARY_EDID, "P");
    c.setKybState(6);
    EXPECT_TRUE(working(XMLFileType::EDID_SETTING).has_value());
    EXPECT_EQ(c.getCurrentKyb().currentState, 6);
    c.setKybState(0);
    EXPECT_FALSE(working(XMLFileType::EDID_SETTING).has_value());
    EXPECT_FALSE(working(XMLFileType::PAIRED_INFO).has_value());
    EXPECT_TRUE(c.getCurrentKyb().edidList.isEmpty());
    // The list is empty again: a secondary id is ignored until a new primary.
    c.setEdid(SECONDARY_EDID, "S");
    EXPECT_TRUE(c.getCurrentKyb().edidList.isEmpty());
}

TEST_F(WmiControllerTest, TheSavedDisplayStateIsReplayedOnlyForConfiguringStates) {
    WmiController& c = make();
    std::vector<int> emitted;
    QObject::connect(&c, &WmiController::notifyPortManagerToStartPortStatus, [&](int s) { emitted.push_back(s); });
    store.setKybDisplayState(4);
    for (int state : {0, 1, 2, 3, 4, 5, 6, 7}) {
        store.setKybCurrentConfigurationState(state);
        c.SetCurrentDisplayState();
    }
    EXPECT_EQ(emitted, (std::vector<int>{4, 4, 4, 4}));  // 1, 2, 5, 7
    // Indexed by the state passed in: 2, 7 and 8 come back as 0, the others as themselves.
    const int mapped[] = {0, 1, 0, 3, 4, 5, 6, 0, 0};
    for (int state = 0; state <= 8; ++state) EXPECT_EQ(c.GetState(state), mapped[state]) << state;
    // The loop left 7 in the store; SetKybConfigurationState() must take over the 5 saved here.
    store.setKybCurrentConfigurationState(5);
    c.SetKybConfigurationState();
    EXPECT_EQ(c.getCurrentKyb().currentState, 5);
}

// Requests come from another thread here, so the test watches the device's record instead of
// running cycles. A pace of 10 ms brings the polls quickly; the default hour would hold them back.
TEST_F(WmiControllerTest, TheWorkerRunsTheStartCallsInOrderAndStopsAtOnce) {
    store.setPlayerFailOverValue(1);
    clock->pacingMs = 10;
    WmiController& c = make();
    ASSERT_TRUE(c.CheckPlatformCapability());  // asks the device for its port count
    // Drops the request made by the capability check, so that the record begins with init().
    emu::wmi::clearRequests(board());
    ASSERT_TRUE(c.init());

    // The start calls and the first polls, then the worker paces at an hour.
    const std::vector<Seen> expected = {{505, 1}, {604, 1}, {203, 1}, {207, 1}, {203, 1}, {203, 2}};
    for (int i = 0; i < 500 && seen().size() < expected.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clock->pacingMs = 3600 * 1000;
    auto s = seen();
    // More polls may arrive before the pace is raised, so only the first six requests are
    // compared. With fewer than six the test ends here, before resize() could pad the list.
    ASSERT_GE(s.size(), expected.size());
    s.resize(expected.size());
    // The second number is the first byte of the request block: the port for 203 and 207, but a
    // plain argument of 1 for 505 and 604.
    EXPECT_EQ(s, expected);

    const auto start = std::chrono::steady_clock::now();
    c.StopWMICallThread();
    // 30 s is far below the hour of pacing, so the stop must break into the worker's wait instead
    // of sitting it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    const size_t after = seen().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(seen().size(), after);
    EXPECT_TRUE(logged(QtInfoMsg, "HPD_IN/OUT Status Thread stopped Successfully"));
}

}  // namespace
}  // namespace wmitest
