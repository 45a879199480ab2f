// What passes to the board as it is, what is renumbered, and which of
// libboardlink's "not supported" answers are the caller's arguments.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eapi_bridge_support.h"
#include "emu/systemd.h"

namespace {

using namespace eapi_test;

// A Super I/O board with libboardio's schedule timer units.
class EapiArguments : public EapiBridgeTest {
protected:
    int model() const override { return 25; }

    void SetUp() override {
        EapiBridgeTest::SetUp();
        // Copies the timer and service units into the emulated board under their own file names.
        // This has to follow the base SetUp(), and it comes before boardlinkd starts, so the
        // daemon finds the units from the beginning.
        for (const auto& unit : std::filesystem::directory_iterator(EAPI_SCHEDULE_UNITS_DIR)) {
            const std::string name = unit.path().filename().string();
            if (!name.ends_with(".timer") && !name.ends_with(".service")) continue;
            std::ifstream in(unit.path());
            std::stringstream text;
            text << in.rdbuf();
            emu::systemd::installUnit(board(), name, text.str());
        }
        startAndInitialize();
    }
};

// Sends kind 3 and expects the request to name "restart". The 14 times are split on the way: the
// minutes of the seven pairs form one array, 30 for Monday, 59 for Sunday and -1 for the days
// between.
TEST_F(EapiArguments, ScheduleKindsAreTheBoardsTypesLessOne) {
    EXPECT_EQ(TeskSystemBootSetFullWeek(3, true, 8, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 23, 59),
              EAPI_STATUS_SUCCESS);
    EXPECT_EQ(requestsWith("\"method\":\"setfullweek\",\"minute\":[30,-1,-1,-1,-1,-1,59]"), 1);
    EXPECT_EQ(requestsWith("\"type\":\"restart\""), 1);

    bool weekly = false;
    int t[14];
    // 77 is none of the expected times, so an entry the call failed to write would show up in the
    // comparison.
    std::fill(std::begin(t), std::end(t), 77);
    EXPECT_EQ(TeskSystemBootGetFullWeek(3, &weekly, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8],
                                        &t[9], &t[10], &t[11], &t[12], &t[13]),
              EAPI_STATUS_SUCCESS);
    EXPECT_TRUE(weekly);
    EXPECT_EQ(std::vector<int>(t, t + 14), (std::vector<int>{8, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 23, 59}));

    // Kind 4 is the first one past the end; the unchanged request count shows that both functions
    // refuse it before anything is sent.
    const int before = requests();
    EXPECT_EQ(TeskSystemBootSetFullWeek(4, true, 8, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
              EAPI_STATUS_INVALID_PARAMETER);
    unsigned int v[6] = {};
    EXPECT_EQ(TeskSystemBootGet(4, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(requests(), before);
}

TEST_F(EapiArguments, TheClientsOwnRangeChecksAreInvalidParameters) {
    const int before = requests();
    bool supported = true;
    unsigned int temperatures[8] = {30, 40, 50, 60}, duties[8] = {64, 128, 192, 255};
    EXPECT_EQ(TeskGetFanControlFanSupport(5, &supported), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskSetFanControlManualByFanStep(0, 6, temperatures, duties), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskGetFanControlNsmfDataByFanStep(5, 1, 4, temperatures, duties), EAPI_STATUS_INVALID_PARAMETER);
    // Ports 10 and -1 lie just outside 0..9 on either side.
    EXPECT_EQ(TeskSetUsbPowerBySingle(10, true), EAPI_STATUS_INVALID_PARAMETER);
    char names[32] = "untouched";
    EXPECT_EQ(TeskGetUsbPowerAvailableUsbPort(-1, names, sizeof names), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(requests(), before);
    // The outputs were preset to true and "untouched", so these checks would catch a refused call
    // that still wrote to them.
    EXPECT_TRUE(supported);
    EXPECT_STREQ(names, "untouched");
}

// KBS-01A: no buzzer.
class EapiSilentBoard : public EapiBridgeTest {
protected:
    int model() const override { return boardlink::testing::kSilentModel; }
};

// Beeps twice because a lost registration would only show on the following call: had the first
// answer counted as a bridge failure, the second beep would register again and the pid line would
// appear twice.
TEST_F(EapiSilentBoard, ABoardWithoutTheFeatureIsUnsupported) {
    startAndInitialize();
    EXPECT_EQ(TeskBeep(2000, 100), EAPI_STATUS_UNSUPPORTED);
    // A buzzer-less board answers, so nothing needs registering again.
    EXPECT_EQ(TeskBeep(2000, 100), EAPI_STATUS_UNSUPPORTED);
    EXPECT_EQ(count("Received pid: " + std::to_string(::getpid())), 1);
}

}  // namespace
