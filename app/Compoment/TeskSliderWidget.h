// The kit's slider row: a title with an optional on/off switch, a slider
// with its range under it, a value box beside it and a value hint above
// the handle while it is dragged.
#pragma once

#include <QWidget>
#include <memory>

class QIntValidator;
class Ui_TeskSliderWidget;

class TeskSliderWidget : public QWidget {
    Q_OBJECT

public:
    explicit TeskSliderWidget(QWidget* parent = nullptr);
    ~TeskSliderWidget() override;

    void setSliderTitle(QString title);
    void setSliderVisiable(bool visible);
    int getSliderValue() const;
    void setSwitchVisiable(bool visible);
    bool getSwitchValue() const;
    // Checks or unchecks the switch and enables the slider and the value box
    // to match, also when the switch state does not change.
    void setSwitchValue(bool on);
    void setSliderRange(int min, int max);
    // The slider clamps the value to its range; the texts show it unchanged.
    void setSliderValue(int value);
    // From the next switch change on, its text follows its state.
    void setSwitchText(QString onText, QString offText);

signals:
    void notifySliderValueChanged();
    void notifySwitchChanged();

private slots:
    void CalculateHintPos(int value);

private:
    std::unique_ptr<Ui_TeskSliderWidget> ui_;
    int handleSize_ = 20;
    QIntValidator* validator_ = nullptr;
};
