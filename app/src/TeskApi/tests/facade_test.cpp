// The board API facade: the guard, the statuses passed back, the argument
// conversions, the sensor tables and the process's instance.
#include <gtest/gtest.h>

#include <QObject>
#include <array>
#include <functional>
#include <thread>
#include <vector>

#include "RecordingTeskApiMgr.h"
#include "board_workdir.h"
#include "emu/profiles.h"
#include "TeskApiController.h"
#include "TeskApiLinuxMgr.h"
#include "UnsupportedTeskApiMgr.h"

namespace {

using teskapi::TeskApiController;
using teskapi::testing::RecordingTeskApiMgr;
using teskapi::testing::Script;

// What the facade answers by itself when its library is not initialised. One test scripts the same
// number as the failing initialisation status, so the number alone doesn't tell who answered; the
// record does.
constexpr uint32_t kNotReady = 0xFFFFF0FFu;
// An unlikely value for a real result, so an output that still holds it can be taken as never
// written.
constexpr unsigned int kMark = 0xA5A5A5A5u;

// Every output a board operation may write, filled with a mark.
struct Outputs {
    // Sixteen elements cover the largest users: the weekly boot times take 14 ints and the fan
    // data 8 unsigned values.
    std::array<unsigned int, 16> u;
    std::array<int, 16> i;
    bool b[2];
    char text[2][32];
    Outputs() {
        u.fill(kMark);
        i.fill(static_cast<int>(kMark));
        // A bool has no room for a mark, so both start as true, and a false written by mistake
        // shows up.
        b[0] = b[1] = true;
        std::memset(text, 'm', sizeof text);
    }
    // Compares against a newly built object, so the fill pattern is defined in the constructor
    // alone and a change there needs no change here.
    bool untouched() const {
        Outputs fresh;
        return u == fresh.u && i == fresh.i && b[0] && b[1] && std::memcmp(text, fresh.text, sizeof text) == 0;
    }
};

struct Operation {
    // Serves as the key for a scripted status and as the expected start of the recorded line, so
    // it must match the adapter's spelling exactly.
    const char* call;  // the library function it reaches
    std::function<uint32_t(TeskApiController&, Outputs&)> run;
};

// The 39 board operations, each with the library function it stands for.
std::vector<Operation> boardOperations() {
    using C = TeskApiController;
    using O = Outputs;
    // Where one operation needs several outputs, each gets its own element, and the fan arrays
    // start at 0 and 4 so that 4 steps don't overlap. Most input values are arbitrary; the tests
    // using this table look at the function reached and the status, not at the arguments. A new
    // board operation needs an entry here, and the expected size in the first test has to follow.
    return {
        {"TeskGetSupportedTemperatureGroup",
         [](C& c, O& o) { return c.GetSupportedTemperatureGroup(o.text[0], o.text[1], &o.u[0], &o.u[1]); }},
        {"TeskGetSupportedFanSpeedGroup",
         [](C& c, O& o) { return c.GetSupportedFanSpeedGroup(o.text[0], o.text[1], &o.u[0], &o.u[1]); }},
        {"TeskGetSupportedVoltageGroup",
         [](C& c, O& o) { return c.GetSupportedVoltageGroup(o.text[0], o.text[1], &o.u[0], &o.u[1]); }},
        {"EApiBoardGetValue", [](C& c, O& o) { return c.EApiBoardGetValue(0x20000, &o.u[0]); }},
        {"TeskSystemBootSet", [](C& c, O&) { return c.SystemBootSet(0, 1, 2, 3, 4, 5, 6); }},
        {"TeskSystemBootGet",
         [](C& c, O& o) { return c.SystemBootGet(0, &o.u[0], &o.u[1], &o.u[2], &o.u[3], &o.u[4], &o.u[5]); }},
        {"TeskSystemBootSetFullWeek",
         [](C& c, O&) { return c.SystemBootSetFullWeek(1, true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14); }},
        {"TeskSystemBootGetFullWeek",
         [](C& c, O& o) {
             int* i = o.i.data();
             return c.SystemBootGetFullWeek(1, &o.b[0], i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6, i + 7, i + 8,
                                            i + 9, i + 10, i + 11, i + 12, i + 13);
         }},
        {"EApiGPIOGetDirectionCaps", [](C& c, O& o) { return c.GpioGetDirectionCaps(0x10000, &o.u[0], &o.u[1]); }},
        {"EApiGPIOGetDirection", [](C& c, O& o) { return c.GpioGetDirection(0x10000, 0xFF, &o.u[0]); }},
        {"EApiGPIOSetDirection", [](C& c, O&) { return c.GpioSetDirection(0x10000, 0xFF, 0x0F); }},
        {"EApiGPIOGetLevel", [](C& c, O& o) { return c.GpioGetLevel(0x10000, 0xFF, &o.u[0]); }},
        {"EApiGPIOSetLevel", [](C& c, O&) { return c.GpioSetLevel(0x10000, 0xFF, 1); }},
        {"TeskGetGpioPinType", [](C& c, O& o) { return c.GpioGetGpioPinType(&o.i[0]); }},
        {"TeskSetFanControlFanModeWithNsmf", [](C& c, O&) { return c.SetFanControlFanModeWithNsmf(1); }},
        {"TeskSetFanControlManualByFanStep",
         [](C& c, O& o) { return c.SetFanControlManualByFanStep(0, 4, &o.u[0], &o.u[4]); }},
        {"TeskGetFanControlFanDataByFanStep",
         [](C& c, O& o) { return c.GetFanControlFanDataByFanStep(0, 4, &o.u[0], &o.u[4]); }},
        {"TeskGetFanControlNsmfDataByFan",
         [](C& c, O& o) {
             unsigned int* u = o.u.data();
             return c.GetFanControlNsmfDataByFan(0, u, u + 1, u + 2, u + 3, u + 4, u + 5, u + 6, u + 7);
         }},
        {"TeskGetFanControlNsmfDataByFanStep",
         [](C& c, O& o) { return c.GetFanControlNsmfDataByFanStep(0, 1, 4, &o.u[0], &o.u[4]); }},
        {"TeskGetFanControlCapability",
         [](C& c, O& o) { return c.GetFanControlCapability(&o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},
        {"TeskGetFanControlFanMode", [](C& c, O& o) { return c.GetFanControlFanMode(&o.i[0]); }},
        {"TeskSetFanControlFanMode", [](C& c, O&) { return c.SetFanControlFanMode(2); }},
        {"TeskGetFanControlFanSupport", [](C& c, O& o) { return c.GetFanControlFanSupport(0, &o.b[0]); }},
        {"TeskBeep", [](C& c, O&) { return c.SetBeep(440, 100); }},
        {"EApiWDogStart", [](C& c, O&) { return c.WDogStart(false, 1, 15, 30); }},
        {"EApiWDogStop", [](C& c, O&) { return c.WDogStop(); }},
        {"EApiWDogGetCap", [](C& c, O& o) { return c.WDogGetCap(&o.u[0], &o.u[1], &o.u[2]); }},
        {"TeskGetWatchdogTimerValue", [](C& c, O& o) { return c.GetWdtValue(&o.u[0]); }},
        {"TeskGetWdtConfigData", [](C& c, O& o) { return c.GetWdtConfigData(&o.i[0], &o.i[1], &o.i[2], &o.i[3]); }},
        {"EApiI2CGetBusCap", [](C& c, O& o) { return c.I2CGetBusCap(0, &o.u[0]); }},
        {"EApiI2CProbeDevice", [](C& c, O&) { return c.I2CProbeDevice(0, 0xA0); }},
        {"EApiI2CReadTransfer", [](C& c, O& o) { return c.I2CReadTransfer(0, 0xA0, 0, o.text[0], 32, 4); }},
        {"EApiI2CWriteTransfer", [](C& c, O& o) { return c.I2CWriteTransfer(0, 0xA0, 0, o.text[0], 4); }},
        {"TeskGetUsbPowerSWSupport", [](C& c, O& o) { return c.GetUsbPowerSWSupport(&o.u[0]); }},
        {"TeskGetUsbPowerStatusByGroup", [](C& c, O& o) { return c.GetUsbPowerStatusByGroup(&o.u[0]); }},
        {"TeskGetUsbPowerAvailableUsbPort", [](C& c, O& o) { return c.GetUsbPowerAvailableUsbPort(0, o.text[0], 32); }},
        {"TeskSetUsbPowerBySingle", [](C& c, O&) { return c.SetUsbPowerBySingle(0, true); }},
        {"TeskGetDeviceProductInfo", [](C& c, O& o) { return c.GetDeviceProductInfo(&o.i[0]); }},
        {"TeskGetFunctionSupport", [](C& c, O& o) { return c.GetFunctionSupport(&o.b[0], 4); }},
    };
}

// The library's adapter that also notes its releases.
class CountingLinuxMgr : public TeskApiLinuxMgr {
public:
    // The counter is borrowed, not owned, so it has to outlive the facade that owns this adapter.
    explicit CountingLinuxMgr(int* releases) : releases_(releases) {}
    uint32_t ApiLibUnInitialize() override {
        // Counts first and then does the real release, so the adapter otherwise behaves like its
        // base.
        ++*releases_;
        return TeskApiLinuxMgr::ApiLibUnInitialize();
    }

private:
    int* releases_;
};

TEST(TeskApiFacade, WithoutBoardlinkdEveryBoardOperationIsRefusedButLookupsWork) {
    // The library's relative paths stay in the board tree.
    boardlink::testing::WorkInBoard work(std::getenv(emu::kTreeEnv));
    int releases = 0;
    {
        // The facade takes ownership of the adapter. The inner block ends its life before the last
        // check, because the release happens in its destructor.
        TeskApiController facade(std::make_unique<CountingLinuxMgr>(&releases));
        EXPECT_FALSE(facade.initialised());
        const auto operations = boardOperations();
        // Guards the loop below: an entry dropped from the table would otherwise just mean one
        // operation less is tested.
        ASSERT_EQ(operations.size(), 39u);
        for (const Operation& op : operations) {
            // New for each operation, so a stray write is blamed on the operation that made it.
            Outputs out;
            EXPECT_EQ(op.run(facade, out), kNotReady) << op.call;
            EXPECT_TRUE(out.untouched()) << op.call;
        }
        QString name = "unchanged";
        // The names come from the facade's own tables, so the lookup works with no library behind
        // it.
        EXPECT_EQ(facade.TransEApiIdToStr(0x2100C, name), 0u);
        EXPECT_EQ(name, "3V");
        // A failed start does not release at once; that waits for the destructor.
        EXPECT_EQ(releases, 0);
    }
    EXPECT_EQ(releases, 1);  // released although it never initialised
}

class RecordedFacade : public ::testing::Test {
protected:
    // Made afresh for each test, so neither the record nor the statuses carry over.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    // The facade initialises its adapter while it is being built, so a test that wants the start
    // to fail has to script that before calling this.
    std::unique_ptr<TeskApiController> make() {
        return std::make_unique<TeskApiController>(std::make_unique<RecordingTeskApiMgr>(script));
    }
};

TEST_F(RecordedFacade, EachOperationReachesItsLibraryCallAndGetsItsStatusBack) {
    auto facade = make();
    ASSERT_TRUE(facade->initialised());
    for (const Operation& op : boardOperations()) {
        // Differs from kNotReady, so getting it back proves that the answer came from the adapter
        // and not from the facade's guard.
        script->statuses[op.call] = 0xFFFFFBFFu;  // a status of the library's own
        Outputs out;
        // The record already holds the initialisation line, and one more for each earlier
        // operation, hence a comparison with the count before instead of a fixed number.
        const int before = script->calls().size();
        EXPECT_EQ(op.run(*facade, out), 0xFFFFFBFFu) << op.call;
        ASSERT_EQ(script->calls().size(), before + 1) << op.call;
        // The bracket makes the match exact: without it TeskSystemBootSet would also accept a
        // TeskSystemBootSetFullWeek line.
        EXPECT_TRUE(script->calls().last().startsWith(QString(op.call) + "(")) << script->calls().last().toStdString();
    }
}

TEST_F(RecordedFacade, InitialisationFailingRefusesEverythingAndReleasesAtTheEnd) {
    // Has to be set before make, which already runs the initialisation.
    script->statuses["EApiLibInitialize"] = 0xFFFFF0FFu;
    auto facade = make();
    for (const Operation& op : boardOperations()) {
        Outputs out;
        EXPECT_EQ(op.run(*facade, out), kNotReady) << op.call;
    }
    // The single line shows that the refused operations never reached the adapter, which the
    // status alone could not show.
    EXPECT_EQ(script->calls(), QStringList{"EApiLibInitialize()"});
    facade.reset();
    EXPECT_EQ(script->calls(), (QStringList{"EApiLibInitialize()", "EApiLibUnInitialize()"}));
}

TEST_F(RecordedFacade, WatchdogSecondsBecomeMillisecondsWithoutEventTimeout) {
    auto facade = make();
    EXPECT_EQ(facade->WDogStart(false, 1, 15, 30), 0u);
    EXPECT_EQ(facade->WDogStart(true, 1, 15, 30), 0u);
    // mid(1) skips the initialisation line. The delay of 1 becomes 1000 and the reset time of 30
    // becomes 30000, while the event time-out of 15 is replaced by 0 in the plain start and absent
    // from the service start.
    EXPECT_EQ(script->calls().mid(1),
              (QStringList{"EApiWDogStart(1000,0,30000)", "TeskWDogStartWdtService(1000,30000)"}));
}

TEST_F(RecordedFacade, LongI2CCommandsAreSentExtended) {
    auto facade = make();
    char buffer[8] = {};
    // The values sit on the border: 0xFF is the last command sent as it is and 0x100 the first
    // sent extended. 0x12345 shows that only the low 16 bits are kept beside the top bit, giving
    // 0x80002345.
    for (unsigned int command : {0xFFu, 0x100u, 0x12345u}) {
        facade->I2CReadTransfer(1, 0xA0, command, buffer, sizeof buffer, 2);
        facade->I2CWriteTransfer(1, 0xA0, command, buffer, 2);
    }
    EXPECT_EQ(script->calls().mid(1), (QStringList{
                                          "EApiI2CReadTransfer(1,160,0xFF,8,2)",
                                          "EApiI2CWriteTransfer(1,160,0xFF,2)",
                                          "EApiI2CReadTransfer(1,160,0x80000100,8,2)",
                                          "EApiI2CWriteTransfer(1,160,0x80000100,2)",
                                          "EApiI2CReadTransfer(1,160,0x80002345,8,2)",
                                          "EApiI2CWriteTransfer(1,160,0x80002345,2)",
                                      }));
}

// A library that answers "unsupported" is ready, and its answer and the
// untouched output reach the caller.
TEST(TeskApiFacade, AnUnsupportedAnswerPassesThrough) {
    TeskApiController facade(std::make_unique<teskapi::testing::UnsupportedTeskApiMgr>());
    // Ready means that initialisation returned 0; it says nothing about which operations the board
    // supports.
    EXPECT_TRUE(facade.initialised());
    unsigned int value = kMark;
    EXPECT_EQ(facade.EApiBoardGetValue(0x20000, &value), 0xFFFFFCFFu);
    EXPECT_EQ(value, kMark);
}

TEST(TeskApiTables, GroupsMapToIdsAndIdsToNames) {
    // A null adapter is allowed: the facade then stays uninitialised, its lookups still work, and
    // it can be destroyed normally.
    TeskApiController facade(std::unique_ptr<iTeskApiMgr>{});  // no adapter: the tables work alone
    using Lookup = bool (TeskApiController::*)(int, unsigned int&) const;
    struct Case {
        Lookup lookup;
        int group;
        // Empty when the group has no id. A group can also have an id without a name, like
        // temperature group 3 with 0x20001, so the two are given separately.
        std::optional<unsigned int> id;
        const char* name;  // nullptr: the id has no name
    };
    const Lookup t = &TeskApiController::TransTemperatureGroupIdToEapiId;
    const Lookup f = &TeskApiController::TransFanSpeedGroupIdToEapiId;
    const Lookup v = &TeskApiController::TransVoltageGroupIdToEapiId;
    // The rows include both ends of each range: temperature group 0 and 22, fan group 6 and
    // voltage group 16 lie outside and have no id.
    const Case cases[] = {
        {t, 0, std::nullopt, nullptr},     {t, 1, 0x20002, "Mother Board"}, {t, 2, 0x20000, "CPU"},
        {t, 3, 0x20001, nullptr},          {t, 4, 0x20004, nullptr},        {t, 5, 0x20005, "MEMORY"},
        {t, 8, 0x20008, nullptr},          {t, 21, 0x20015, "Fan air vent"}, {t, 22, std::nullopt, nullptr},
        {f, 1, 0x22001, "SYS FAN 1"},      {f, 2, 0x22000, "CPU FAN"},      {f, 5, 0x22004, "LIQUED COOLER"},
        {f, 6, std::nullopt, nullptr},     {v, 4, 0x2100C, "3V"},           {v, 7, 0xA1001, "DC IN"},
        {v, 8, 0xA1000, nullptr},          {v, 15, 0x21030, "Memory"},      {v, 16, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Preset so that a failed lookup can be seen to leave the caller's variable alone.
        unsigned int id = kMark;
        EXPECT_EQ((facade.*c.lookup)(c.group, id), c.id.has_value());
        EXPECT_EQ(id, c.id.value_or(kMark));
        // Without an id there is no name to look up, so the rest applies only to mapped groups.
        if (!c.id) continue;
        QString name = "unchanged";
        // An id without a name returns the unsupported status and leaves the string as it was, so
        // callers can preset a fallback text.
        EXPECT_EQ(facade.TransEApiIdToStr(id, name), c.name ? 0u : 0xFFFFFCFFu);
        EXPECT_EQ(name, c.name ? QString(c.name) : QString("unchanged"));
    }
    EXPECT_FALSE(facade.initialised());
}

// The process's facade: made once however many threads ask first, on the
// adapter the test hands in.
TEST(TeskApiInstance, ConcurrentFirstCallsMakeOneInitialisedFacade) {
    auto script = std::make_shared<Script>();
    // Must come before the first getInst in the process, because the instance is made only once.
    // The lambda holds its own shared_ptr, so the script stays alive as long as the maker does.
    TeskApiController::setAdapterMakerForTesting([script] { return std::make_unique<RecordingTeskApiMgr>(script); });
    // Sized up front, so the references the threads hold to their elements stay valid, and each
    // thread writes only its own.
    std::vector<TeskApiController*> seen(8);
    std::vector<std::thread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = TeskApiController::getInst(); });
    // Joining first makes the results visible here and rules out a race with the reads below.
    for (auto& th : threads) th.join();
    for (auto* s : seen) EXPECT_EQ(s, seen.front());
    EXPECT_TRUE(seen.front()->initialised());
    // Equal pointers alone would not rule out a second facade that was built and thrown away; a
    // single initialisation does.
    EXPECT_EQ(script->count("EApiLibInitialize"), 1);
    EXPECT_STREQ(seen.front()->metaObject()->className(), "teskapi::TeskApiController");
}

TEST(TeskApiLinuxAdapter, IsAQtObjectCastableToTheInterface) {
    TeskApiLinuxMgr adapter;
    QObject* object = &adapter;
    EXPECT_STREQ(object->metaObject()->className(), "TeskApiLinuxMgr");
    // Compared as interface pointers, since the interface part lies at another address than the
    // QObject part; the cast has to make that adjustment.
    EXPECT_EQ(qobject_cast<iTeskApiMgr*>(object), static_cast<iTeskApiMgr*>(&adapter));
    // Finds the interface by its identifier string, which must be the one given to
    // Q_DECLARE_INTERFACE.
    EXPECT_NE(object->qt_metacast("iTeskApiMgr"), nullptr);
}

}  // namespace
