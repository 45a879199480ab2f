/*
 * Drives a real MainWindow in a test: puts its own functions in the window's hooks, feeds it
 * records of fake devices, and turns clicks and clock steps into the events it would see in use.
 * Records go from devices_ to listener_, on which the window was built, and actions end in
 * settle() so that queued work has run before the test looks. The index from addDevice() names the
 * device in later calls. walkToFailoverPage() comes before runToCompleted().
 */
#include "window_rig.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTableView>
#include <QTest>

#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "ui_MainWindow.h"

namespace windowtest {
namespace {

using namespace std::chrono_literals;

// Queued transitions of the state machine and socket notifications: one
// round of events each, a few rounds deep.
void settle() {
    // pump() itself makes six rounds, so this comes to 120 in all.
    for (int i = 0; i < 20; ++i) wizardtest::pump();
}

}  // namespace

// saved_ copies the hooks before the body replaces them. A question is answered with false and a
// confirmation with true, so no box blocks the test.
WindowRig::WindowRig(bool listen) : saved_(windowHooks()) {
    wizardtest::testTimers();  // before the window's timers and link are made
    wizardengine::WizardEngine::setFirstTimeConfigCheck(false);
    windowHooks().warning = [this](const QString&, const QString& text) { warnings << text; };
    windowHooks().question = [](const QString&, const QString&) { return false; };
    windowHooks().openFile = [](const QString&) {};
    windowHooks().confirm = [](const QString&, const QString&) { return true; };
    windowHooks().endProgram = [this](int code) { exits.push_back(code); };
    multicast::ReceiverOptions options;
    options.listen = listen;
    listener_ = std::make_unique<multicast::MulticastMessageController>(options);
    window_ = std::make_unique<MainWindow>(nullptr, wizardengine::WizardIntervals{}, listener_.get());
    window_->resize(1344, 832);
    window_->show();
    settle();
}

WindowRig::~WindowRig() {
    // The window goes before the listener it points to. The hooks come back last, because those
    // set here capture this rig and deferred deletes still run in pump().
    window_.reset();
    listener_.reset();
    devices_.clear();
    wizardtest::pump();
    windowHooks() = saved_;
}

QString WindowRig::key(int index) const { return QString::fromLatin1(devices_[size_t(index)].record.key); }

int WindowRig::addDevice(int last, const char* hostName, int ports, int displayMode) {
    const QByteArray address = "127.0.0." + QByteArray::number(last);
    // 5 ends the key in 05 and 10 in 0a; from 256 on a third digit would make it longer than 32.
    const QByteArray key = QByteArray(30, 'a') + QByteArray::number(last, 16).rightJustified(2, '0');
    Device d;
    d.fake = std::make_unique<wizardtest::FakeDevice>(address.constData());
    d.record = wizardtest::deviceRecord(d.fake->ip(), key.constData(), hostName, ports, displayMode);
    // When the vector grows it moves the unique_ptr, not the FakeDevice, so references from
    // device() stay valid.
    devices_.push_back(std::move(d));
    const int index = int(devices_.size()) - 1;
    listener_->onKYBInfoRecived(devices_.back().record);
    settle();
    return index;
}

void WindowRig::announce(int index, int state, int ports, int displayMode) {
    // Changed in place: key, name and address stay as they were, so the listener hears from the
    // same device. The FakeDevice's own ports and state are not touched.
    ConfigKYBDetail& r = devices_[size_t(index)].record;
    r.currentState = state;
    r.ports = ports;
    r.displayMode = displayMode;
    listener_->onKYBInfoRecived(r);
    settle();
}

void WindowRig::tick(int row) {
    QTableView* table = window_->form()->tableViewKYBDiscovery;
    // visualRect() answers in viewport coordinates, hence the click on the viewport and not on the
    // table.
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
}

void WindowRig::click(const char* objectName) {
    auto* button = window_->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
    if (!button) return;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
}

void WindowRig::advance(std::chrono::milliseconds by) {
    wizardtest::testTimers().advance(by, [] { wizardtest::pump(); });
    settle();
}

QStringList WindowRig::commands(int index) const { return wizardtest::commandsOf(*devices_[size_t(index)].fake); }

void WindowRig::walkToFailoverPage() {
    click("pushButton_Next");
    // Devices on port 1 alone and without persistent display pass the
    // primary checks at once; the box then asks for confirmation.
    click("checkBoxConfirmPrimaryConnections");
    click("pushButtonNextOnPrimaryConfig");
}

bool WindowRig::runToCompleted() {
    constexpr int kPrimaryConfigured = 3;
    for (int i = 0; i < int(devices_.size()); ++i) announce(i, kPrimaryConfigured, 3, 1);
    // Mode 3 is announced only after this wait for the check, which ends after ten steps, 20 s of
    // test clock, at the latest.
    for (int tick = 0; tick < 10 && !engine().isActive("PersistentDisplayEnableCheck"); ++tick) advance(2s);
    for (int i = 0; i < int(devices_.size()); ++i) announce(i, kPrimaryConfigured, 3, 3);
    for (int tick = 0; tick < 10 && engine().machineStateName() != QLatin1String("Completed"); ++tick) advance(2s);
    return engine().machineStateName() == QLatin1String("Completed");
}

}  // namespace windowtest
