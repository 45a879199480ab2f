/*
 * Runs the real wizard engine against fake devices on loopback addresses, with its timers
 * shortened and its window replaced by a recorder. SetUp prepares the addresses, the timer source,
 * the listener and then the engine; discover() adds the devices and hands them over, after which
 * runPrimaryChecks(), leavePrimaryPage() and runToCompleted() drive the run in that order. What
 * the engine asks of its window ends up as strings in view.log, which inOrder() can check. Waiting
 * goes through waitFor(), which runs the event loop on the test's own thread.
 */
#include "engine_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cstring>

#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "common/wizard_link_header.h"

namespace enginetest {
namespace {

// Keeps the interval asked for beside the shortened QTimer, so interval() answers in the engine's
// own scale and not in the shrunk one.
class ShrunkTicker : public wizardtime::Ticker {
public:
    ShrunkTicker() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto tick = tick_;  // the tick may restart this timer
            if (tick) tick();
        });
    }
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override {
        interval_ = interval;
        tick_ = std::move(tick);
        // The division is on whole milliseconds: 3000 ms becomes 60 ms, but 40 ms would become 0.
        // The 1 ms floor keeps a zero-interval timer from firing on each pass of the event loop.
        timer_.start(std::max<std::chrono::milliseconds>(interval / ShrunkTimers::kFactor, 1ms));
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    std::chrono::milliseconds interval() const override { return interval_; }

private:
    QTimer timer_;
    std::function<void()> tick_;
    std::chrono::milliseconds interval_{0};
};

bool addLoopbackAddress(const char* address) {
    // Given explicit directories, findExecutable looks only there and not in PATH.
    const QString tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (tool.isEmpty()) return false;
    QProcess p;
    p.start(tool, {"addr", "add", QString::fromLatin1(address) + "/32", "dev", "lo"});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) return false;
    // An address that is already there makes the tool fail with "File exists". That counts as
    // success, because SetUp adds the same addresses again for each test.
    return p.exitCode() == 0 || p.readAllStandardError().contains("File exists");
}

QString pageName(wizardengine::Page p) {
    switch (p) {
        case wizardengine::Page::Discover: return "Discover";
        case wizardengine::Page::PrimaryConfigure: return "PrimaryConfigure";
        case wizardengine::Page::FailOverConfigure: return "FailOverConfigure";
        case wizardengine::Page::Summary: return "Summary";
    }
    return {};
}

}  // namespace

std::unique_ptr<wizardtime::Ticker> ShrunkTimers::makeTicker() { return std::make_unique<ShrunkTicker>(); }

void ShrunkTimers::pause(std::chrono::milliseconds interval) {
    QThread::msleep(static_cast<unsigned long>(std::max<std::chrono::milliseconds>(interval / kFactor, 1ms).count()));
}

void RecordingView::showPage(wizardengine::Page page) { log << "page " + pageName(page); }
void RecordingView::setStepper(wizardengine::Stepper step) {
    if (stepper != int(step)) log << QStringLiteral("stepper %1").arg(int(step));
    stepper = int(step);
}

void RecordingView::showNotice(const QString& text) {
    // A notice repeated while it is still shown is recorded once. Showing X, X, hiding it and
    // showing X again gives two entries, so a test can tell a repeat from a new showing.
    if (notices.isEmpty() || notices.back() != text || !noticeShown) {
        notices << text;
        log << "notice " + text;
    }
    noticeShown = true;
}

void RecordingView::hideNotice() {
    log << "hide notice";
    noticeShown = false;
    ++hides;
}

void RecordingView::setWaitNotice(const QString& text) {
    log << (text.isEmpty() ? QStringLiteral("wait notice gone") : "wait notice " + text);
    waitNotice = text;
}

void RecordingView::setConfirmRowVisible(bool visible) {
    if (visible != confirmVisible) log << (visible ? "box shown" : "box hidden");
    confirmVisible = visible;
}

void RecordingView::setConfirmChecked(bool checked) { confirmChecked = checked; }

void RecordingView::drawSummary(const QList<KYBData>& devices) {
    log << QStringLiteral("summary %1").arg(devices.size());
}

void RecordingView::showMessageBox(const QString& title, const QString& text) {
    log << "box " + title + " | " + text;
    // Runs before this call returns, so the callback sees the engine as it stands while the box is
    // open.
    if (whileBoxShown) whileBoxShown();
}

::testing::AssertionResult inOrder(const QStringList& actual, const QStringList& expected) {
    qsizetype at = 0;
    for (const QString& e : expected) {
        const qsizetype found = actual.indexOf(e, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "\"" << e.toStdString() << "\" missing after position " << at
                                                 << " in: " << actual.join(", ").toStdString();
        // Searching resumes after the match, so an entry expected twice must occur twice: {a, a}
        // is found in {a, b, a}, but {b, b} is not.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

void EngineTest::SetUp() {
    ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
    for (const char* a : {"10.0.0.5", "10.0.0.7", "10.0.0.9", "10.0.0.11", "10.0.0.25"})
        ASSERT_TRUE(addLoopbackAddress(a)) << a;
    // The static initialiser runs once per process, so later tests reuse the same timer source. It
    // comes before the engine is built, so that the engine's tickers can come from it.
    static const bool installed = [] {
        wizardtime::setTimerSource(std::make_shared<ShrunkTimers>());
        return true;
    }();
    (void)installed;
    wizardengine::WizardEngine::setFirstTimeConfigCheck(false);
    listener = std::make_unique<multicast::MulticastMessageController>();
    engine = std::make_unique<wizardengine::WizardEngine>(&view, wizardengine::WizardIntervals{}, listener.get());
    // With the engine as context object, the connection ends when the engine is destroyed.
    QObject::connect(engine.get(), &wizardengine::WizardEngine::notifyUpdateUI, engine.get(),
                     [this](const QList<KYBData>&, int index) { view.log << QStringLiteral("updateUI %1").arg(index); });
    engine->start();
    ASSERT_TRUE(waitFor([&] { return engine->machineStateName() == "Discovery"; }));
}

void EngineTest::TearDown() {
    // The engine goes before the listener, whose raw pointer it was given in SetUp.
    engine.reset();
    devices.clear();
    listener.reset();
    wizardtest::pump();
}

// The condition is tested before the deadline, so one that already holds succeeds without running
// any events, and the effect of the last round of events still counts. The patience is real time,
// not shrunk. Since done() is called over and over, it should tolerate that.
bool EngineTest::waitFor(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QDeadlineTimer until(patience);
    while (!done()) {
        if (until.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Pads the number on the left with 'a' to 32 characters: index 0 gives 31 times 'a' and then "1",
// index 9 gives 30 times 'a' and then "10".
QString EngineTest::keyOf(int index) { return QStringLiteral("%1").arg(index + 1, 32, 10, QLatin1Char('a')); }

int EngineTest::indexOf(const wizardtest::FakeDevice* d) const {
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].get() == d) return int(i);
    return -1;
}

void EngineTest::discover(const std::vector<DeviceSetup>& setups) {
    KYBDiscoveryModel* model = WizardController::getInst()->getKybdiscoverymodel();
    for (const DeviceSetup& s : setups) {
        auto d = std::make_unique<wizardtest::FakeDevice>(s.address);
        ASSERT_TRUE(d->ready()) << s.address;
        d->state = s.state;
        const QString key = s.key ? QString::fromLatin1(s.key) : keyOf(int(devices.size()));
        d->playDevice(key.toLatin1().constData(), s.hostName, s.ports, s.displayMode,
                      {QStringLiteral("PANEL-%1").arg(s.hostName)}, 20ms, 80ms);
        devices.push_back(std::move(d));
        const int rows = int(devices.size());
        // Waiting for the row count to equal the device count keeps rows in the order of setups.
        // It needs a discovery table that holds no other rows at the start.
        ASSERT_TRUE(waitFor([&] { return model->rowCount() == rows; })) << s.address << " never heard";
    }
    for (int row = 0; row < int(setups.size()); ++row) model->setData(model->index(row, 0), 1, Qt::EditRole);
    engine->selectDevices(model->getKYBList());
}

// Call it after discover(), since only devices already in the list get a handler. The partner is
// worked out when the message arrives, and a negative index means there is none to plug.
void EngineTest::cableAsAsked() {
    for (auto& d : devices) {
        wizardtest::FakeDevice* self = d.get();
        self->cabling = [this, self](int op) {
            if (op == 0) self->plug(1);
            if (op == 2) self->unplug(2);
            if (op == 1) {
                const int p = wizardengine::WizardEngine::getRedandantKyb(int(devices.size()), indexOf(self));
                if (p >= 0) devices[size_t(p)]->plug(2);
            }
        };
    }
}

void EngineTest::runPrimaryChecks() {
    // The click below calls the engine directly and would bypass a disabled button, so the enabled
    // state is checked first.
    ASSERT_TRUE(view.discoveryNext);
    engine->clickDiscoveryNext();
    ASSERT_TRUE(waitFor([&] { return view.confirmVisible && engine->isActive("ConfigureHDMI2Check"); }))
        << view.log.join("\n").toStdString();
}

void EngineTest::leavePrimaryPage() {
    view.confirmChecked = true;
    engine->on_checkBoxConfirmPrimaryConnections_stateChanged(Qt::Checked);
    ASSERT_TRUE(view.primaryNext);
    // The timer must be standing still once the box is checked. The function returns right after
    // the click, so callers wait for the state they need.
    ASSERT_FALSE(engine->timer().isActive());
    engine->clickPrimaryNext();
}

// Looks the device up by keyOf(index), so one set up with a key of its own is not found. A device
// missing from the engine's list counts as not there yet, and the wait goes on.
bool EngineTest::engineSees(int index, const std::function<bool(const KYBData&)>& holds) {
    const QString key = keyOf(index);
    return waitFor([&] {
        for (const KYBData& k : engine->configList())
            if (k.key == key) return holds(k);
        return false;
    });
}

void EngineTest::runToCompleted() {
    // A failed ASSERT only leaves the function it stands in, so the macro is needed to stop here
    // as well.
    ASSERT_NO_FATAL_FAILURE(leavePrimaryPage());
    ASSERT_TRUE(waitFor([&] { return engine->isActive("Completed"); })) << view.log.join("\n").toStdString();
    // The last commands reach the devices.
    ASSERT_TRUE(waitFor([&] { return WizardController::getInst()->getHandler()->queuedCommands().isEmpty(); }));
}

}  // namespace enginetest
