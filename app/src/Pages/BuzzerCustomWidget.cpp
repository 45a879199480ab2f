/*
 * Builds two slider rows above a Reset and a Test button, and sends both slider values to the
 * board as one beep request when Test is pressed. The sliders are the only store of the settings:
 * test() reads them at the moment of the press, and reset() writes the minimums back into them.
 * The board is reached through a BoardCalls reference, so a caller can pass in its own
 * implementation.
 */
#include "BuzzerCustomWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "TeskButton.h"
#include "TeskSliderWidget.h"

BuzzerCustomWidget::BuzzerCustomWidget(QWidget* parent) : BuzzerCustomWidget(boardpages::facadeCalls(), parent) {}

// The reference is kept, not copied, so calls must outlive the widget.
BuzzerCustomWidget::BuzzerCustomWidget(boardpages::BoardCalls& calls, QWidget* parent) : QWidget(parent), calls_(calls) {
    setObjectName("BuzzerCustomWidget");
    setWindowTitle("Form");
    resize(1280, 688);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 32, 40, 0);

    auto* top = new QWidget(this);
    top->setObjectName("TopWidget");
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setSpacing(40);
    topLayout->setContentsMargins(0, 0, 0, 0);
    freq_ = new TeskSliderWidget(top);
    freq_->setObjectName("FreqWidget");
    duration_ = new TeskSliderWidget(top);
    duration_->setObjectName("DurationWidget");
    topLayout->addWidget(freq_);
    topLayout->addWidget(duration_);
    layout->addWidget(top);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomWidget");
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setSpacing(0);
    bottomLayout->setContentsMargins(0, 32, 0, 0);
    // The expanding spacer takes the free width and holds the buttons at the right edge.
    bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* buttons = new QWidget(bottom);
    buttons->setObjectName("BtnWidget");
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setSpacing(20);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    reset_ = new TeskButton(buttons);
    reset_->setObjectName("ResetBtn");
    reset_->setText("Reset");
    test_ = new TeskButton(buttons);
    test_->setObjectName("TestBtn");
    test_->setText("Test");
    for (TeskButton* b : {reset_, test_}) {
        b->setMinimumSize(160, 28);
        b->setMaximumHeight(28);
        buttonLayout->addWidget(b);
    }
    bottomLayout->addWidget(buttons);
    layout->addWidget(bottom);
    // Takes the leftover height, so the rows stay at the top when the page grows.
    layout->addItem(new QSpacerItem(20, 296, QSizePolicy::Minimum, QSizePolicy::Expanding));

    reset_->SetButtonStyle(TeskButton::Basic);
    test_->SetButtonStyle(TeskButton::Importance);
    freq_->setSliderTitle("Frequency (Hz)");
    freq_->setSliderRange(kFreqMin, kFreqMax);
    // The defaults are the range minimums, so the page opens at 37 Hz and 1000 ms, the same state
    // that reset() restores.
    freq_->setSliderValue(kFreqMin);
    duration_->setSliderTitle("Duration (ms)");
    duration_->setSliderRange(kDurationMin, kDurationMax);
    duration_->setSliderValue(kDurationMin);
    // On press, not release.
    connect(test_, &QAbstractButton::pressed, this, &BuzzerCustomWidget::test);
    connect(reset_, &QAbstractButton::pressed, this, &BuzzerCustomWidget::reset);
}

// The tone holds the GUI thread for its length; the status is not shown.
void BuzzerCustomWidget::test() {
    // The casts keep the values intact because both ranges start above zero; a negative minimum
    // would turn into a huge unsigned number.
    calls_.SetBeep(static_cast<unsigned>(freq_->getSliderValue()), static_cast<unsigned>(duration_->getSliderValue()));
}

void BuzzerCustomWidget::reset() {
    freq_->setSliderValue(kFreqMin);
    duration_->setSliderValue(kDurationMin);
}
