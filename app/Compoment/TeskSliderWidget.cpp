/*
 * Ties a slider, a line edit, a floating value hint and an optional switch into one row. Slider
 * changes flow into both texts, and Return in the line edit flows back through setSliderValue.
 * notifySliderValueChanged is emitted only when the handle is released or Return is accepted, so
 * setting a value from code does not raise it. Call setSliderRange before setSliderValue, since
 * the slider clamps to the range it has at that moment.
 */
#include "TeskSliderWidget.h"

#include <QIntValidator>

#include "SliderHint.h"
#include "TeskSliderWidgetForm.h"

namespace {

// With handle 20 the groove gets a 10px margin and the handle a -10px one, which lets it overhang
// the 4px groove. The sub-page margin is a fixed 10px that equals 20 / 2, so another handle size
// needs it changed as well.
QString rowStyleSheet(int handle) {
    return QStringLiteral(
               "QSlider::groove:horizontal {background: #CCCCCC;height: 4px;border: 1px solid;border-radius: "
               "2px;margin: %1px;}")
               .arg(handle / 2) +
           QStringLiteral(
               "QSlider::handle:horizontal {image: %1;background: transparent;border: 1px solid;height: %2 px;width: "
               "%2 px;margin: -%3px;}")
               .arg(QStringLiteral("url(:/resources/images/handle_normal.png)"))
               .arg(handle)
               .arg(handle / 2) +
           QStringLiteral("QSlider::handle:horizontal:disabled {image: %1;}")
               .arg(QStringLiteral("url(:/resources/images/handle_disable.png)")) +
           QStringLiteral("QSlider::handle:horizontal:hover {image: %1;}")
               .arg(QStringLiteral("url(:/resources/images/handle_hover.png)")) +
           QStringLiteral(
               "QSlider::sub-page:horizontal {background:#248DFF;height: 5px;border-radius: 2px;margin: 10px;}"
               "QSlider::sub-page:horizontal:disabled {background:#CCCCCC;margin: 10px;}"
               "QMenu {background-color: transparent;border-radius: 4px;}"
               "QMenu::item {color: #E0E0E0;background-color: transparent;padding: 5px 20px 5px 10px;margin: 1px; }"
               "QMenu::item:selected {background-color: #248DFF;color: white;border-radius: 3px;}"
               "QMenu::item:disabled {color: #A0A0A0;background-color: transparent;}"
               "QMenu::separator {height: 1px;background: #555555;margin-left: 10px;margin-right: 10px;margin-top: "
               "5px;margin-bottom: 5px;}");
}

}  // namespace

TeskSliderWidget::TeskSliderWidget(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui_TeskSliderWidget>()) {
    handleSize_ = 20;
    validator_ = new QIntValidator(this);
    // Creates the child widgets, so every use of a ui_ member has to come after it.
    ui_->setupUi(this);
    setStyleSheet(rowStyleSheet(handleSize_));
    ui_->sliderSwitch->hide();
    ui_->SliderValueLabel->hide();
    ui_->SliderValueLabel->setStyleSheet("color: #F5F5F5; border:1px solid #CCCCCC; border-radius: 4px;");
    ui_->LineEdit->setValidator(validator_);
    ui_->LineEdit->setStyleSheet(
        "QLineEdit {color: #F5F5F5; border:1px solid #F5F5F5; border-radius: 4px;}"
        "QLineEdit::disabled {color: #666666; border:1px solid #666666;}");

    QSlider* slider = ui_->Slider;
    // The hint is placed before it is shown, so it does not appear at its previous position.
    connect(slider, &QSlider::sliderPressed, this, [this] {
        CalculateHintPos(ui_->Slider->value());
        ui_->SliderValueLabel->show();
    });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        ui_->SliderValueLabel->hide();
        emit notifySliderValueChanged();
    });
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        ui_->SliderValueLabel->setText(QString::number(value));
        ui_->LineEdit->setText(QString::number(value));
    });
    connect(slider, &QSlider::sliderMoved, this, &TeskSliderWidget::CalculateHintPos);
    // Only emitted for text the validator accepts, so within the range.
    connect(ui_->LineEdit, &QLineEdit::returnPressed, this, [this] {
        setSliderValue(ui_->LineEdit->text().toInt());
        emit notifySliderValueChanged();
    });
    // The state is 0 when unchecked and above 0 otherwise. Setting the switch from code also lands
    // here when the state changes, so notifySwitchChanged is not limited to user clicks.
    connect(ui_->sliderSwitch, &QCheckBox::stateChanged, this, [this](int state) {
        ui_->Slider->setEnabled(state > 0);
        ui_->LineEdit->setEnabled(state > 0);
        emit notifySwitchChanged();
    });
}

// Defined here, where the form header is included, because unique_ptr needs the complete
// Ui_TeskSliderWidget to delete it.
TeskSliderWidget::~TeskSliderWidget() = default;

void TeskSliderWidget::setSliderTitle(QString title) { ui_->Title->setText(title); }

void TeskSliderWidget::setSliderVisiable(bool visible) { ui_->SliderGroup->setVisible(visible); }

int TeskSliderWidget::getSliderValue() const { return ui_->Slider->value(); }

void TeskSliderWidget::setSwitchVisiable(bool visible) { ui_->sliderSwitch->setVisible(visible); }

bool TeskSliderWidget::getSwitchValue() const { return ui_->sliderSwitch->isChecked(); }

// setChecked emits stateChanged only on a real change. Switching off a box that is already
// unchecked emits nothing, so the controls are also enabled or disabled directly.
void TeskSliderWidget::setSwitchValue(bool on) {
    ui_->sliderSwitch->setChecked(on);
    ui_->Slider->setEnabled(on);
    ui_->LineEdit->setEnabled(on);
}

void TeskSliderWidget::setSliderRange(int min, int max) {
    ui_->Slider->setRange(min, max);
    ui_->EllipseStartLabel->setText(QString::number(min));
    ui_->EllipseEndLabel->setText(QString::number(max));
    validator_->setRange(min, max);
}

// The texts are written directly because a slider already at this value emits no valueChanged,
// which would leave a half-typed number in the line edit.
void TeskSliderWidget::setSliderValue(int value) {
    ui_->Slider->setValue(value);
    ui_->LineEdit->setText(QString::number(value));
    ui_->SliderValueLabel->setText(QString::number(value));
}

// The text changes with the next state change, not at this call. Each call adds a connection, and
// slots run in connection order, so the latest texts stand.
void TeskSliderWidget::setSwitchText(QString onText, QString offText) {
    connect(ui_->sliderSwitch, &QCheckBox::stateChanged, this,
            [this, onText, offText](int state) { ui_->sliderSwitch->setText(state > 0 ? onText : offText); });
}

// Only x moves. For value 25 in 0 to 100, a 200 px slider, a row at x 10 and a 40 px hint, x is
// 200 * 0.25 + 10 - 20 = 40.
void TeskSliderWidget::CalculateHintPos(int value) {
    QSlider* slider = ui_->Slider;
    QLabel* hint = ui_->SliderValueLabel;
    const int x =
        sliderHintX(value, slider->minimum(), slider->maximum(), slider->width(), ui_->widget->x(), hint->width());
    hint->move(x, hint->y());
}
