// The buzzer test page: frequency and duration rows, Test sounds the
// board's buzzer, Reset puts both rows back to their defaults.
#pragma once

#include <QWidget>

#include "BoardCalls.h"

class TeskButton;
class TeskSliderWidget;

class BuzzerCustomWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreqMin = 37, kFreqMax = 32767;
    static constexpr int kDurationMin = 1000, kDurationMax = 30000;

    explicit BuzzerCustomWidget(QWidget* parent = nullptr);
    BuzzerCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);

    TeskSliderWidget* freqRow() const { return freq_; }
    TeskSliderWidget* durationRow() const { return duration_; }
    TeskButton* testButton() const { return test_; }
    TeskButton* resetButton() const { return reset_; }

private:
    void test();
    void reset();

    boardpages::BoardCalls& calls_;
    TeskSliderWidget* freq_ = nullptr;
    TeskSliderWidget* duration_ = nullptr;
    TeskButton* reset_ = nullptr;
    TeskButton* test_ = nullptr;
};
