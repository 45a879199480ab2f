// A step that makes no progress for a minute says what it waits for, and
// the notice goes when progress comes. The watch on its own clock first,
// then the engine on fake devices that stall it the ways a site does.
#include "WizardController.h"
#include "engine_fixture.h"
#include "wait_watch.h"

namespace enginetest {
namespace {

using wizardengine::Awaiting;
using wizardengine::Wait;
using wizardengine::WaitWatch;

const QList<Wait> kOneWait{{"KYB(10.0.0.7)", Awaiting::PortTwoPlug, "KYB(10.0.0.5)"}};
const QString kOneNotice =
    "No progress for a minute. Waiting for:\n"
    "HDMI port 2 of KYB(10.0.0.7) to be connected to the display of KYB(10.0.0.5)\n"
    "Wait, or choose Start Over or Close.";

TEST(WaitWatch, NoticeOnlyAfterAMinuteInOnePlaceAndGoneOnProgress) {
    struct Step {
        const char* position;
        int atMs;
        bool notice;
    } steps[] = {
        {"EDID2Config/0", 0, false},
        {"EDID2Config/0", 59999, false},
        {"EDID2Config/0", 60000, true},
        {"EDID2Config/0", 200000, true},
        {"EDID2Config/1", 200002, false},  // progress: gone, and the minute starts
                                           // again
        {"EDID2Config/1", 260001, false},
        {"EDID2Config/1", 260002, true},
    };
    WaitWatch watch;
    watch.reset(0ms);
    int asked = 0;
    for (const Step& s : steps) {
        const QString text = watch.notice(s.position, std::chrono::milliseconds(s.atMs), [&] {
            ++asked;
            return kOneWait;
        });
        EXPECT_EQ(text, s.notice ? kOneNotice : QString()) << s.position << " at " << s.atMs;
    }
    EXPECT_EQ(asked, 3);  // only past the minute
    // Nothing awaited (the operator's confirmation): no notice.
    EXPECT_EQ(watch.notice("EDID2Config/1", 400000ms, [] { return QList<Wait>{}; }), QString());
}

TEST(WaitWatch, SilentOnlyWhenHeardBeforeAndNotForTenSeconds) {
    WaitWatch watch;
    watch.reset(0ms);
    EXPECT_FALSE(watch.silent("a", 100000ms));  // never heard: nothing known
    watch.heard("a", 5000ms);
    EXPECT_FALSE(watch.silent("a", 14999ms));
    EXPECT_TRUE(watch.silent("a", 15000ms));
    watch.heard("a", 15000ms);
    EXPECT_FALSE(watch.silent("a", 15000ms));
    // A new run keeps what was heard: still silent since 15 s.
    watch.reset(20000ms);
    EXPECT_FALSE(watch.silent("a", 24999ms));
    EXPECT_TRUE(watch.silent("a", 90000ms));
}

TEST(WaitWatch, EveryWaitHasItsLine) {
    const struct {
        Wait wait;
        const char* line;
    } cases[] = {
        {{"KYB(10.0.0.7)", Awaiting::Silence}, "KYB(10.0.0.7) to answer: nothing heard from it for 10 s or more"},
        {{"KYB(10.0.0.7)", Awaiting::PairTable}, "KYB(10.0.0.7) to answer its pair table"},
        {{"KYB(10.0.0.7)", Awaiting::StateAnswer, {}, 6},
         "KYB(10.0.0.7) to answer: it announces configuration state 6"},
        {{"KYB(10.0.0.5)", Awaiting::PortOnePlug}, "HDMI port 1 of KYB(10.0.0.5) to be connected to its display"},
        {{"KYB(10.0.0.5)", Awaiting::PortTwoUnplug}, "HDMI port 2 of KYB(10.0.0.5) to be disconnected"},
        {{"KYB(10.0.0.7)", Awaiting::CabledToItself, "KYB(10.0.0.5)"},
         "HDMI port 2 of KYB(10.0.0.7) to be connected to the display of KYB(10.0.0.5), not to its own display"},
        {{"KYB(10.0.0.5)", Awaiting::RebootOff}, "KYB(10.0.0.5) to reboot with Persistent Display Emulation disabled"},
        {{"KYB(10.0.0.5)", Awaiting::RebootOn}, "KYB(10.0.0.5) to reboot with Persistent Display Emulation enabled"},
        {{"KYB(10.0.0.7)", Awaiting::OtherWizard},
         "KYB(10.0.0.7) to leave another wizard's session, which has reset it"},
    };
    for (const auto& c : cases) EXPECT_EQ(wizardengine::waitLine(c.wait), QString::fromUtf8(c.line));
    EXPECT_EQ(wizardengine::waitNotice({}), QString());
}

// The engine stalled at a step; the notice must name what the stall is.
class Waiting;
struct Stall {
    friend void PrintTo(const Stall& s, std::ostream* os) { *os << s.name; }
    const char* name;
    std::vector<DeviceSetup> setups;
    // Brings the run to the stall and makes it one.
    std::function<void(Waiting&)> stall;
    const char* line;
};

class Waiting : public EngineTest, public ::testing::WithParamInterface<Stall> {
public:
    // The fixture's steps, for the table's stalls.
    void discoveryNext() { engine->clickDiscoveryNext(); }
    void toFailoverPage() {
        runPrimaryChecks();
        leavePrimaryPage();
    }
    wizardtest::FakeDevice& device(int i) { return *devices[size_t(i)]; }
    bool sees(int i, const std::function<bool(const KYBData&)>& holds) { return engineSees(i, holds); }
    // Until the device has answered every command sent to it.
    bool answeredAll(int i) {
        const uint32_t ip = devices[size_t(i)]->ip();
        return waitFor([&] {
            const auto queued = WizardController::getInst()->getHandler()->queuedCommands();
            return std::none_of(queued.begin(), queued.end(), [ip](const auto& c) { return uint32_t(c.ip) == ip; });
        });
    }

protected:
    void SetUp() override {
        EngineTest::SetUp();
        QObject::connect(&engine->timer(), &wizardengine::WizardTimer::afterTick, engine.get(), [this] {
            ++ticks;
            if (!view.waitNotice.isEmpty() && noticeAt < 0ms) noticeAt = engine->timer().elapsed();
        });
    }
    bool noticeShows(const QString& line) {
        return waitFor([&] { return view.waitNotice.split('\n').contains(line); });
    }
    std::chrono::milliseconds noticeAt{-1};
    int ticks = 0;
};

TEST_P(Waiting, AfterAMinuteTheNoticeNamesTheDeviceAndWhatItWaitsFor) {
    const Stall& s = GetParam();
    ASSERT_NO_FATAL_FAILURE(discover(s.setups));
    const auto start = engine->timer().elapsed();
    ASSERT_NO_FATAL_FAILURE(s.stall(*this));
    ASSERT_TRUE(noticeShows(QString::fromUtf8(s.line)))
        << "notice: " << view.waitNotice.toStdString() << "\nlog: " << view.log.join("\n").toStdString();
    EXPECT_GE(noticeAt - start, WaitWatch::kPatience);
    // Nothing else changed: the run is where it stalled, and Start Over
    // still ends it and takes the notice away.
    EXPECT_EQ(view.count("box KYB"), 0);
    engine->clickStartOver();
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_TRUE(view.waitNotice.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stalls, Waiting,
                         ::testing::Values(
                             // The platform refuses to switch persistent display: no reboot comes.
                             Stall{"RebootRefused",
                                   {{"10.0.0.5", "lobby", 1, 3}, {"10.0.0.7", "hall"}},
                                   [](Waiting& t) {
                                       t.device(0).softwareControl = false;
                                       t.discoveryNext();
                                   },
                                   "KYB(10.0.0.5) to reboot with Persistent Display Emulation disabled"},
                             Stall{"PortOneNeverPlugged",
                                   {{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall", 0}},
                                   [](Waiting& t) { t.discoveryNext(); },
                                   "HDMI port 1 of KYB(10.0.0.7) to be connected to its display"},
                             // The failover page, nobody at the cables.
                             Stall{"PartnerNeverPlugged",
                                   {{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}},
                                   [](Waiting& t) { t.toFailoverPage(); },
                                   "HDMI port 2 of KYB(10.0.0.7) to be connected to the display of KYB(10.0.0.5)"},
                             Stall{"PartnerFallsSilent",
                                   {{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}},
                                   [](Waiting& t) {
                                       t.toFailoverPage();
                                       // Once it has answered what it was sent: a command it
                                       // never answers ends the run through the link's give-up.
                                       ASSERT_TRUE(t.answeredAll(1));
                                       t.device(1).fallSilent();
                                   },
                                   "KYB(10.0.0.7) to answer: nothing heard from it for 10 s or more"},
                             // Another wizard's start (state 8) made the partner 0 once it had
                             // this wizard's state 3; then its port 2 is plugged as asked.
                             Stall{"AnotherWizardTakesThePartner",
                                   {{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}},
                                   [](Waiting& t) {
                                       t.toFailoverPage();
                                       ASSERT_TRUE(t.sees(1, [](const KYBData& k) { return k.currentState == 3; }));
                                       t.device(1).state = 0;
                                       ASSERT_TRUE(t.sees(1, [](const KYBData& k) { return k.currentState == 0; }));
                                       t.device(1).plug(2);
                                   },
                                   "KYB(10.0.0.7) to leave another wizard's session, which has reset it"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The notice stands while nothing moves, and goes once the partner is
// plugged and the pairing moves on to the next device.
TEST_F(Waiting, ProgressTakesTheNoticeAway) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    runPrimaryChecks();
    leavePrimaryPage();
    ASSERT_TRUE(noticeShows("HDMI port 2 of KYB(10.0.0.7) to be connected to the display of KYB(10.0.0.5)"));
    const int shown = ticks;
    ASSERT_TRUE(waitFor([&] { return ticks >= shown + 5; }));
    EXPECT_EQ(view.count("wait notice gone"), 0);
    EXPECT_FALSE(view.waitNotice.isEmpty());
    devices[1]->plug(2);
    ASSERT_TRUE(waitFor([&] { return engine->currentIndex() == 1; }));
    ASSERT_TRUE(waitFor([&] { return view.waitNotice.isEmpty(); }));
    EXPECT_EQ(view.count("wait notice gone"), 1);
    EXPECT_EQ(engine->machineStateName(), "EDID2Config");
}

}  // namespace
}  // namespace enginetest
