// The wizard engine on the real command link and discovery listener, with
// fake devices that keep a device's rules at 10.0.0.x (addresses on the
// loopback link of the test's own network namespace). Every interval is
// shrunk by one factor; the tests wait for events and check order.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "WizardEngine.h"
#include "multicast_message_controller.h"
#include "wizard_test_support.h"

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace enginetest {

using namespace std::chrono_literals;

// Qt timers at a fraction of every interval asked for.
class ShrunkTimers : public wizardtime::TimerSource {
public:
    static constexpr int kFactor = 50;
    std::unique_ptr<wizardtime::Ticker> makeTicker() override;
    void pause(std::chrono::milliseconds interval) override;
};

// What the engine asked of its window, in order, as short texts.
class RecordingView : public wizardengine::WizardView {
public:
    void showPage(wizardengine::Page page) override;
    void setStepper(wizardengine::Stepper step) override;
    void showNotice(const QString& text) override;
    void hideNotice() override;
    void setWaitNotice(const QString& text) override;
    void setConfirmRowVisible(bool visible) override;
    void setConfirmChecked(bool checked) override;
    void setDiscoveryNextEnabled(bool enabled) override { discoveryNext = enabled; }
    void setPrimaryNextEnabled(bool enabled) override { primaryNext = enabled; }
    void setResetEnabled(bool) override {}
    void setNoKybLabelVisible(bool) override {}
    void setVersionText(const QString& text) override {
        version = text;
        ++idealEntries;  // set on every entry into Ideal
    }
    void initDiscoveryPage() override {}
    void setAnimation(wizardengine::Animation animation) override { this->animation = animation; }
    void animateSec() override {}
    void clearAnimatedDevices() override {}
    void drawSummary(const QList<KYBData>& devices) override;
    void showTopologyData() override { log << "topologyData"; }
    void saveTopologyImage() override { log << "saveImage"; }
    void showMessageBox(const QString& title, const QString& text) override;
    void setClosing(bool closing) override {
        this->closing = closing;
        log << (closing ? "closing" : "close cancelled");
    }

    int count(const QString& entry) const { return int(log.count(entry)); }
    QStringList log;
    QStringList notices;  // every text shown, in order
    QString waitNotice;   // the waiting notice as it stands
    bool noticeShown = false;
    int hides = 0;
    int stepper = -1;
    int idealEntries = 0;
    bool confirmVisible = false;
    bool confirmChecked = false;
    bool discoveryNext = false;
    bool primaryNext = false;
    bool closing = false;
    QString version;
    wizardengine::Animation animation = wizardengine::Animation::None;
    // Runs inside the box, as the nested loop of a modal box would.
    std::function<void()> whileBoxShown;
};

using wizardtest::commandsOf;
// True when `expected` appears in `actual` in order (gaps allowed).
::testing::AssertionResult inOrder(const QStringList& actual, const QStringList& expected);

struct DeviceSetup {
    const char* address;
    const char* hostName;
    int ports = 1;
    int displayMode = 1;
    int state = 0;
    const char* key = nullptr;  // keyOf(row) unless given
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the devices one after the other, each once the previous is in
    // the discovery table, so rows follow `setups`; ticks them all.
    void discover(const std::vector<DeviceSetup>& setups);
    // Runs events until done() holds (false after a generous deadline).
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds patience = 30s);
    // The operator as the notices and the devices' cabling messages ask:
    // port 1 plugged on a connect, port 2 unplugged on a disconnect, and on
    // a failover connect the partner's port 2 plugged.
    void cableAsAsked();
    // Discovery Next, then the walk until the box is shown.
    void runPrimaryChecks();
    // Box checked and primary Next: the failover page.
    void leavePrimaryPage();
    // The engine's copy of device `index` once it satisfies `holds`.
    bool engineSees(int index, const std::function<bool(const KYBData&)>& holds);
    QStringList commands(int index) const { return commandsOf(*devices[size_t(index)]); }
    // Box checked, primary Next, then until Completed.
    void runToCompleted();
    int indexOf(const wizardtest::FakeDevice* d) const;
    static QString keyOf(int index);

    RecordingView view;
    std::unique_ptr<multicast::MulticastMessageController> listener;
    std::unique_ptr<wizardengine::WizardEngine> engine;
    std::vector<std::unique_ptr<wizardtest::FakeDevice>> devices;
};

}  // namespace enginetest
