/*
 * Builds the slider row, fills it from WatchdogRowLogic's setup, and hands later user changes to
 * that logic together with both current values of the row. The switch state the logic answers with
 * is written back while the row's signals are blocked, so a correction does not return as a user
 * change. Settings changes the logic reports leave as a signal of one shared relay instance,
 * whichever instance they began in. A listener for those changes therefore connects to the relay
 * and not to the visible page.
 */
#include "WatchdogCustomWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "TeskSliderWidget.h"
#include "XMLReadWriteController.h"

namespace {

// The QPointer turns null when the widget is destroyed, so getInst() and deleteRelay() both see a
// relay that is already gone.
QPointer<WatchdogCustomWidget>& relay() {
    static QPointer<WatchdogCustomWidget> instance;
    return instance;
}

// May run twice, at aboutToQuit and again from the post routine: the second time the pointer is
// null and the delete does nothing.
void deleteRelay() { delete relay().data(); }

int* advancedSettings() { return data::XMLReadWriteController::Inst()->getAdvanceSetting(); }

}  // namespace

WatchdogCustomWidget::WatchdogCustomWidget(QWidget* parent) : WatchdogCustomWidget(boardpages::facadeCalls(), parent) {}

// The lambda looks the relay up when it is called, not here. While the relay itself is being
// constructed, getInst() has no instance yet and would start making another.
WatchdogCustomWidget::WatchdogCustomWidget(boardpages::BoardCalls& calls, QWidget* parent)
    : QWidget(parent),
      logic_(calls, advancedSettings(), [](int* settings, int count) {
          // Every instance's changes leave through the relay.
          emit WatchdogCustomWidget::getInst()->notifyWdtSettingChanged(settings, count);
      }) {
    setObjectName("WatchdogCustomWidget");
    setWindowTitle("Form");
    resize(1280, 688);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(32);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel("If the system crashes or runs abnormally, it will automatically restart after a timeout.", this);
    label_->setObjectName("watchdogLabel");
    label_->setMinimumHeight(32);
    label_->setMaximumHeight(32);
    label_->setFont(QFont("Segoe UI", 10));
    label_->setStyleSheet("color: #CCCCCC;");
    layout->addWidget(label_);
    auto* rowLayout = new QHBoxLayout();
    rowLayout->setSpacing(0);
    row_ = new TeskSliderWidget(this);
    row_->setObjectName("WdtTimeSliderWidget");
    rowLayout->addWidget(row_, 1);
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rowLayout->setStretch(1, 1);
    layout->addLayout(rowLayout);
    layout->addItem(new QSpacerItem(20, 651, QSizePolicy::Minimum, QSizePolicy::Expanding));

    row_->setSliderTitle("Watchdog Timer");
    row_->setSwitchText("On", "Off");
    const boardpages::WdtRowSetup setup = logic_.setup(data::XMLReadWriteController::Inst()->getAlwaysWDTEnable() != 0);
    // An empty field of the setup leaves that part of the row at its own default. The range goes
    // in before the value, so the value meets the final limits.
    if (setup.range) row_->setSliderRange(setup.range->first, setup.range->second);
    if (setup.sliderVisible) row_->setSliderVisiable(*setup.sliderVisible);
    if (setup.switchVisible) row_->setSwitchVisiable(*setup.switchVisible);
    if (setup.switchOn) row_->setSwitchValue(*setup.switchOn);
    if (setup.sliderValue) row_->setSliderValue(*setup.sliderValue);
    if (!setup.rowEnabled) row_->setEnabled(false);
    // After the initial values, so setting them sends nothing.
    connect(row_, &TeskSliderWidget::notifySwitchChanged, this, &WatchdogCustomWidget::onSwitchChanged);
    connect(row_, &TeskSliderWidget::notifySliderValueChanged, this, &WatchdogCustomWidget::onSliderChanged);
}

// A widget must not outlive the application object: the relay goes when
// the application quits, or at the latest when the application object is
// torn down.
WatchdogCustomWidget* WatchdogCustomWidget::getInst() {
    QPointer<WatchdogCustomWidget>& instance = relay();
    if (!instance) {
        instance = new WatchdogCustomWidget();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, deleteRelay);
        // The static initialiser runs once per process, so the routine is registered a single time
        // even if the relay has to be made again.
        static const bool cleanupAdded = (qAddPostRoutine(deleteRelay), true);
        (void)cleanupAdded;
    }
    return instance;
}

void WatchdogCustomWidget::onSwitchChanged() {
    showBoardState(logic_.switchChanged(row_->getSwitchValue(), row_->getSliderValue()));
}

void WatchdogCustomWidget::onSliderChanged() {
    showBoardState(logic_.sliderChanged(row_->getSwitchValue(), row_->getSliderValue()));
}

void WatchdogCustomWidget::renewWDTSetting() {
    showBoardState(logic_.renewWDTSetting(row_->getSwitchValue(), row_->getSliderValue()));
}

void WatchdogCustomWidget::showBoardState(std::optional<bool> on) {
    // Without the blocker, setting the switch or slider here could run the change handlers again
    // and send the correction to the board as a new request.
    QSignalBlocker quiet(row_);
    if (on) row_->setSwitchValue(*on);
    // A refused stop leaves the board's watchdog on the timeout it had: the
    // slider goes back to it.
    if (logic_.productClass() == boardpages::WatchdogRowLogic::kBoardClass &&
        row_->getSliderValue() != logic_.boardTimeout())
        row_->setSliderValue(logic_.boardTimeout());
}

void WatchdogCustomWidget::wdtSettingRsponsed(int enabled, int timeout) {
    // An empty result leaves the switch as it is shown; the slider takes the answered timeout in
    // either case.
    if (auto on = boardpages::WatchdogRowLogic::answerSwitch(row_->getSwitchValue(), enabled)) row_->setSwitchValue(*on);
    row_->setSliderValue(timeout);
}
