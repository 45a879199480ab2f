// The watchdog page end to end, by product class: on a board with its own
// watchdog the page drives it through boardlinkd and boardctld clears it on
// the board's clock; on a board whose watchdog guardservice keeps, the
// change goes through the program's service link to the real service,
// which rewrites the settings file and reloads the driver device; where
// the watchdog is always on the row cannot be changed.
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include "TeskSliderWidget.h"
#include "WatchdogCustomWidget.h"
#include "XMLReadWriteController.h"
#include "control_daemon.h"
#include "emu/wdt_device.h"
#include "emu/watchdog.h"
#include "guardservice_test_support.h"
#include "pages_on_board.h"
#include "program_folder.h"
#include "servicemanager.h"

namespace {

using boardpages::testing::kDesktopUid;
using boardpages::testing::PagesOnBoard;
using boardlink::testing::eventually;

// One second in nanoseconds, the step unit of the board's clock. The type is long long because 30
// s already makes 30,000,000,000, more than a 32-bit int holds.
constexpr long long kSecond = 1000000000LL;

// The state of the row as one value, so a single comparison checks switch, slider and lock
// together and a failure prints them all.
struct RowView {
    bool switchOn;
    bool sliderShown;
    int min, max, value;
    bool enabled;
    // The defaulted comparison goes member by member, so a field added above joins the checks
    // without further code.
    bool operator==(const RowView&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowView. A failed comparison then reads like "on, slider 90 in 30..255".
void PrintTo(const RowView& r, std::ostream* os) {
    *os << (r.switchOn ? "on" : "off") << (r.sliderShown ? ", slider " : ", no slider ") << r.value << " in " << r.min
        << ".." << r.max << (r.enabled ? "" : ", disabled");
}

// Finds the slider and its group by object name, so a rename in the widget leaves a null pointer
// here. The values are listed in the order of RowView's members.
RowView rowOf(WatchdogCustomWidget& page) {
    TeskSliderWidget* row = page.sliderRow();
    auto* slider = row->findChild<QSlider*>("Slider");
    // isHidden() tells whether the group itself was hidden. isVisible() would not do, because
    // these tests never show the page and it would be false in every case.
    return {row->getSwitchValue(), !row->findChild<QWidget*>("SliderGroup")->isHidden(),
            slider->minimum(),     slider->maximum(),
            row->getSliderValue(), row->isEnabled()};
}

// The operator's moves: the slider released at a value, the switch toggled.
void releaseSliderAt(WatchdogCustomWidget& page, int seconds) {
    // The signal carries no value, so the slider must stand at the new position before it is
    // emitted.
    page.sliderRow()->setSliderValue(seconds);
    emit page.sliderRow()->notifySliderValueChanged();
}
// Clicks the real button inside the row, so the widget's own toggling runs before the page hears
// of it.
void clickSwitch(WatchdogCustomWidget& page) { page.sliderRow()->findChild<QAbstractButton*>("sliderSwitch")->click(); }

// Common ground of the watchdog tests: it opens the page as the desktop user, runs boardctld where
// a test asks for it, and takes everything down in a fixed order. The subclasses choose the board
// through model().
class WatchdogPageOnBoard : public PagesOnBoard {
protected:
    void TearDown() override {
        // The page works on the BoardCalls that asDesktopUser() returned, so it goes before the
        // base class takes the board down.
        page_.reset();
        // The relay goes with the application's quit, before its board does.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // The quit is queued by the zero timer because quit() does nothing until an event loop
        // runs. exec() then returns as soon as the timer fires.
        qApp->exec();
        // openPage() left the process running as the desktop user. Root is taken back before the
        // daemon and the board are ended.
        backToRoot();
        control_.reset();
        PagesOnBoard::TearDown();
    }
    // Leaves the process as the desktop user for the rest of the test, so later steps that need
    // root go through asRoot(). The fixture keeps ownership; the reference is good until
    // TearDown() or another openPage().
    WatchdogCustomWidget& openPage() {
        boardpages::BoardCalls& calls = asDesktopUser();
        // The store as the program has it on this board.
        data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_ADVANCED_SETTING);
        // Both files are read before the page is built. A test that wants other settings has to
        // write them before it calls openPage().
        data::XMLReadWriteController::Inst()->readXML(XMLFileType::WDT_PLT_DEPENDENCY);
        page_ = std::make_unique<WatchdogCustomWidget>(calls);
        return *page_;
    }
    // Called before openPage(), while the process is still root. The hand-off has to be in place
    // when the daemon starts, and sync() lets the tests count its start-up lines without waiting
    // for them.
    void startControl() {
        boardlink::testing::installControlHandOff(board());
        control_ = std::make_unique<boardlink::testing::ControlDaemon>(board());
        control_->sync();
    }
    // Counts from the start of the test, not since the last call, so the expected numbers below
    // are running totals.
    int controlLines(const std::string& text) const { return boardlink::testing::controlLines(board(), text); }

    std::unique_ptr<WatchdogCustomWidget> page_;
    std::unique_ptr<boardlink::testing::ControlDaemon> control_;
};

// ---- product class 2: the board's own watchdog ----

class BoardWatchdog : public WatchdogPageOnBoard {
protected:
    int model() const override { return 16; }  // KBE-16A: the embedded controller's "watchdog0"

    // A snapshot taken as root; call it again for fresh values. The result goes out through the
    // captured local.
    emu::WatchdogStatus watchdog() {
        emu::WatchdogStatus s;
        asRoot([&] { s = emu::watchdogStatus(board(), "watchdog0"); });
        return s;
    }
    // The running total of clears the board has seen. An event counts only if its whole text
    // matches, so callers compare with an earlier total.
    int keepAlives() const {
        const auto e = board().events();
        return static_cast<int>(std::count(e.begin(), e.end(), "watchdog0 keepalive"));
    }
    // Moves the board's clock instead of waiting, so the test can pass through minutes of watchdog
    // time.
    void advance(long long seconds) {
        asRoot([&] { board().advanceClock(seconds * kSecond); });
    }
};

// Follows one watchdog through its life: restored from the stored settings, restarted at 61 s by
// the slider, kept alive over several periods, then stopped by the switch with no clear left
// behind.
TEST_F(BoardWatchdog, SliderRestartsTheBoardsWatchdogThatBoardctldClearsAndOffStopsIt) {
    // Stored before boardctld starts, so that there is a watchdog to restore. The 1 and the 90
    // come back below as the switch that is on and the slider value.
    ASSERT_EQ(::HwmSetWdtConfigData(1, 0, 90, 45), 1);
    startControl();
    startDaemon();
    WatchdogCustomWidget& page = openPage();
    EXPECT_EQ(page.productClass(), 2);
    EXPECT_EQ(rowOf(page), (RowView{true, true, 30, 255, 90, true}));

    // boardctld put the stored watchdog back at its start.
    ASSERT_EQ(controlLines("WDT start"), 1);
    EXPECT_EQ(watchdog().timeout, 90);
    EXPECT_EQ(controlLines("WDT stop"), 0);
    releaseSliderAt(page, 61);
    // The second start, since the restore at start-up was the first. The page's request reaches
    // boardctld asynchronously, hence the wait; the stop is checked after it because it comes
    // earlier in the sequence.
    ASSERT_TRUE(eventually([&] { return controlLines("WDT start") == 2; })) << "boardctld never got WDT_START";
    EXPECT_EQ(controlLines("WDT stop"), 1) << "stopped before the start";
    // With a clear every 30 s, two periods take 60 s and still end inside the 61 s timeout.
    EXPECT_EQ(controlLines("WDT_Timer created delay 1, clear 30"), 1);
    EXPECT_TRUE(watchdog().running);
    EXPECT_EQ(watchdog().timeout, 61);

    // The delay, then a clear every 30 s: five periods are well past the
    // 61 s the board allows between two.
    for (int period = 0; period <= 5; ++period) {
        // Taken before the clock moves; read afterwards, it could already include the clear that
        // is being waited for.
        const int before = keepAlives();
        // Period 0 passes the 1 s delay and the others 30 s each, 1 + 5 * 30 = 151 s in all.
        // Waiting for a clear after each step keeps the time without one below 61 s.
        advance(period == 0 ? 1 : 30);
        ASSERT_TRUE(eventually([&] { return keepAlives() > before; })) << "no clear in period " << period;
    }
    EXPECT_EQ(watchdog().expiries, 0);
    EXPECT_TRUE(watchdog().running);

    clickSwitch(page);
    ASSERT_TRUE(eventually([&] { return controlLines("WDT stop") == 2; })) << "boardctld never got WDT_STOP";
    EXPECT_FALSE(watchdog().running);
    // The total is frozen after the stop. The three steps that follow make 90 s, longer than both
    // the clear period and the timeout, so a surviving timer would raise the total and a running
    // watchdog would expire.
    const int cleared = keepAlives();
    for (int i = 0; i < 3; ++i) {
        advance(30);
        asRoot([&] { control_->sync(); });  // a timer left behind has fired by now
    }
    EXPECT_EQ(keepAlives(), cleared);
    EXPECT_EQ(watchdog().expiries, 0);
    EXPECT_FALSE(page.sliderRow()->getSwitchValue());
    // One stop belongs to the restart by the slider and one to the click, so a second stop for the
    // click would make three.
    EXPECT_EQ(controlLines("WDT stop"), 2) << "one stop for one click";
    EXPECT_TRUE(board().violations().empty());
}

// ---- the watchdog that cannot be changed ----

struct LockedCase {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int model;  // 34 with the mini PC's firmware, or a class-2 board
    // Written to the settings file as AlwaysWDT. It also decides the product class expected: 0
    // with the flag, 3 without.
    bool alwaysOnFlag;
};

// Without it GoogleTest would print the parameter as raw bytes.
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is added beside the shared fixture, so the parameter can choose the board
// through model() while set-up and tear-down stay the same.
class LockedWatchdog : public WatchdogPageOnBoard, public ::testing::WithParamInterface<LockedCase> {
protected:
    int model() const override { return GetParam().model; }
};

// Counts what has left the page so far, calls the handlers directly, and requires the counts to be
// the same afterwards.
TEST_P(LockedWatchdog, ShowsOnLockedAndItsHandlersReachNothing) {
    // The folder is placed first, because the dependency file goes into it, and both must be there
    // before openPage() reads the settings.
    panelapp::emulated::placeProgramFolder(board(), kDesktopUid, kDesktopUid);
    board().writeFile(gstest::programDir() + "/Dependency.settings.xml",
                      "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\" PlayerFailoverCapability=\"0\" "
                      "IsHardwareLEDSupports=\"0\" ServerMonitorCapability=\"1\" AdvancedSettingCapability=\"0\" "
                      "AlwaysWDT=\"" + std::string(GetParam().alwaysOnFlag ? "1" : "0") + "\"/>\n");
    startControl();
    startDaemon();
    WatchdogCustomWidget& page = openPage();
    // Listens on getInst(), the sender that wireLink() connects to the service link, and not on
    // the page under test.
    QSignalSpy sent(WatchdogCustomWidget::getInst(), &WatchdogCustomWidget::notifyWdtSettingChanged);
    const RowView shown = rowOf(page);
    EXPECT_TRUE(shown.switchOn);
    EXPECT_FALSE(shown.sliderShown);
    EXPECT_FALSE(shown.enabled);
    // Two different reasons lead to the same locked row; the product class tells them apart.
    EXPECT_EQ(page.productClass(), GetParam().alwaysOnFlag ? 0 : 3);

    // The counts are taken after the page is open, so calls made while opening it do not matter.
    const size_t events = board().events().size();
    const int requests = countPrefix("Received message from client");
    const int controlWords = controlLines("WDT");
    // The handlers themselves (the disabled row takes no click).
    emit page.sliderRow()->notifySwitchChanged();
    releaseSliderAt(page, 61);
    page.renewWDTSetting();
    // Lets boardctld work through anything it was sent, so a late word cannot arrive after the
    // counts are compared.
    asRoot([&] { control_->sync(); });
    // The ways out are checked separately: the signal to the service link, the requests to
    // boardlinkd, the board's own events and the words to boardctld.
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(countPrefix("Received message from client"), requests) << "no board call";
    EXPECT_EQ(board().events().size(), events);
    EXPECT_EQ(controlLines("WDT"), controlWords);
}

// Model 16 is the board of BoardWatchdog, where the row can be changed. The flag alone locks it
// here.
INSTANTIATE_TEST_SUITE_P(Cases, LockedWatchdog,
                         ::testing::Values(LockedCase{"MiniPcFirmware", 34, false},
                                           LockedCase{"AlwaysOnFlag", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- product class 1: guardservice keeps the watchdog ----

class ServiceWatchdog : public WatchdogPageOnBoard {
protected:
    // Model 34 with another platform-watchdog row's firmware: the driver
    // device, kept by the service.
    int model() const override { return 34; }

    // The base class sets up the board first. Firmware, program folder and settings all have to be
    // there before startService() and openPage() read them.
    void SetUp() override {
        WatchdogPageOnBoard::SetUp();
        // The firmware string matters as much as the model: with the mini PC's firmware, model 34
        // is the locked class 3 in the test above.
        gstest::setBiosVersion(board(), "KYBM4.0.02");
        gstest::installProgramFolder(board());
        panelapp::emulated::placeProgramFolder(board(), kDesktopUid, kDesktopUid);
        // The service finds these settings when it starts, which is why the device runs at 120 s
        // before the page has done anything.
        gstest::writeAdvanced(board(), 0, 1, 120);
    }
    // The link goes first because it is connected to both the relay and the page. The base class
    // resets page_ again, which does nothing on an empty pointer.
    void TearDown() override {
        link_.reset();
        page_.reset();
        backToRoot();
        if (service_) {
            // Asked before the reset, since the report and the output belong to the process
            // object.
            EXPECT_FALSE(service_->sanitizerReport()) << service_->errorOutput();
            service_.reset();
        }
        WatchdogPageOnBoard::TearDown();
    }
    // Waits for the "End" line in the service's log before going on. A failed ASSERT leaves only
    // this function, not the test that called it.
    void startService() {
        service_ = std::make_unique<gstest::ServiceProcess>(board());
        ASSERT_TRUE(gstest::waitForLog(board(), "End")) << service_->errorOutput();
    }
    // The program's wiring: the relay's changes to the service link, the
    // link's answers to the shown page.
    void wireLink(WatchdogCustomWidget& page) {
        link_ = std::make_unique<servicemanager>(9081, 9080);
        // The same folder that SetUp() fills and advancedFile() reads, so the link, the service
        // and the checks work on one settings file.
        link_->getIPCMessageSender()->setApplicationDirectory(QString::fromStdString(gstest::programDir()));
        // Takes the settings from the store that openPage() has read, so the page must be opened
        // before the link is wired.
        link_->useAdvancedSettingHead(data::XMLReadWriteController::Inst()->getAdvanceSetting());
        // These two connections close the circle: the relay's change goes out through the link,
        // and the service's answer returns to the page. Qt drops them when either end is
        // destroyed.
        QObject::connect(WatchdogCustomWidget::getInst(), &WatchdogCustomWidget::notifyWdtSettingChanged, link_.get(),
                         &servicemanager::onAdvancedSettingChanged);
        QObject::connect(link_.get(), &servicemanager::notifyUpdateWdtEnable, &page,
                         &WatchdogCustomWidget::wdtSettingRsponsed);
    }
    // Runs the event loop while it waits, because the link's answers are handled on this thread; a
    // plain sleep would never see them. Extra answers also pass here, so the exact number is
    // checked at the end of the test.
    static bool answered(QSignalSpy& answers, int count) {
        const auto until = std::chrono::steady_clock::now() + gstest::kPatience;
        while (answers.count() < count && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return answers.count() >= count;
    }
    // A snapshot of the driver device, read as root because the test runs as the desktop user once
    // the page is open.
    emu::wdt::State device() {
        emu::wdt::State s;
        asRoot([&] { s = emu::wdt::state(board()); });
        return s;
    }
    // A file that cannot be read gives an empty text, so the search for an attribute fails with a
    // normal test message.
    std::string advancedFile() const {
        return board().readFile(gstest::programDir() + "/Advanced.settings.xml").value_or("");
    }

    std::unique_ptr<gstest::ServiceProcess> service_;
    std::unique_ptr<servicemanager> link_;
};

// Checks each change in three places: the settings file, the driver device and the page that
// receives the answer.
TEST_F(ServiceWatchdog, SliderAndSwitchGoThroughTheServiceToTheDevice) {
    startDaemon();
    startService();
    ASSERT_TRUE(device().running);
    EXPECT_EQ(device().timeout, 120u);

    WatchdogCustomWidget& page = openPage();
    EXPECT_EQ(page.productClass(), 1);
    // The range ends at 300 here, while the board's own watchdog in class 2 ends at 255.
    EXPECT_EQ(rowOf(page), (RowView{true, true, 30, 300, 120, true}));
    wireLink(page);
    // Can be set up only after wireLink(), which creates the link it listens to.
    QSignalSpy answers(link_.get(), &servicemanager::notifyUpdateWdtEnable);

    releaseSliderAt(page, 45);
    ASSERT_TRUE(answered(answers, 1)) << service_->errorOutput();
    // The answer carries the enable state and the timeout. File and device are read straight after
    // it without another wait, so the service must have finished both before it answers.
    EXPECT_EQ(answers[0], (QList<QVariant>{1, 45}));
    EXPECT_NE(advancedFile().find("EnableWDT=\"1\""), std::string::npos) << advancedFile();
    EXPECT_NE(advancedFile().find("TimeOutValue=\"45\""), std::string::npos) << advancedFile();
    EXPECT_TRUE(device().running);
    EXPECT_EQ(device().timeout, 45u) << "reloaded at the new timeout";
    EXPECT_TRUE(page.sliderRow()->getSwitchValue());
    EXPECT_EQ(page.sliderRow()->getSliderValue(), 45);

    clickSwitch(page);
    ASSERT_TRUE(answered(answers, 2)) << service_->errorOutput();
    // Only the enable state is compared; the timeout sent along with a switch-off is left open.
    EXPECT_EQ(answers[1][0].toInt(), 0);
    EXPECT_NE(advancedFile().find("EnableWDT=\"0\""), std::string::npos) << advancedFile();
    EXPECT_FALSE(device().running);
    EXPECT_FALSE(page.sliderRow()->getSwitchValue());
    QSignalSpy version(link_.get(), &servicemanager::notifyGetServiceVersionInfo);
    link_->getServiceVersionInfo();  // answered after anything sent before it
    ASSERT_TRUE(answered(version, 1));
    EXPECT_EQ(answers.count(), 2) << "an answer that matches the switch sends nothing more";
    EXPECT_FALSE(device().expired);
}

}  // namespace
