/*
 * Drives the slider row through its setters and through the child widgets an operator would use,
 * and checks that slider, number box, value hint and switch stay in step. Signal spies tell apart
 * changes made by code, which leave the value signal silent, from those made by pressing Enter or
 * releasing the handle. Two further tests cover the style sheet and the arithmetic that places the
 * hint.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "SliderHint.h"
#include "TeskSliderWidget.h"
#include "TeskSwitch.h"

namespace {

// The parts are found by object name, so renaming one in the row leaves a null pointer here. Each
// test starts with the range 30 to 300.
class SliderRowTest : public ::testing::Test {
protected:
    SliderRowTest() {
        row.setSliderRange(30, 300);
        slider = row.findChild<QSlider*>("Slider");
        box = row.findChild<QLineEdit*>("LineEdit");
        hint = row.findChild<QLabel*>("SliderValueLabel");
        sw = row.findChild<TeskSwitch*>("sliderSwitch");
    }
    TeskSliderWidget row;
    QSlider* slider;
    QLineEdit* box;
    QLabel* hint;
    TeskSwitch* sw;
};

TEST_F(SliderRowTest, ValueOutsideRangeClampsSliderNotTexts) {
    ASSERT_TRUE(slider && box && hint && sw);
    QSignalSpy value(&row, &TeskSliderWidget::notifySliderValueChanged);
    // The slider stops at 300, while the box and the hint show the 500 they were given.
    row.setSliderValue(500);
    EXPECT_EQ(row.getSliderValue(), 300);
    EXPECT_EQ(box->text(), "500");
    EXPECT_EQ(hint->text(), "500");
    EXPECT_EQ(value.count(), 0);
    EXPECT_EQ(row.findChild<QLabel*>("EllipseStartLabel")->text(), "30");
    EXPECT_EQ(row.findChild<QLabel*>("EllipseEndLabel")->text(), "300");
}

TEST_F(SliderRowTest, EnterAppliesOnlyNumbersInRange) {
    row.setSliderValue(100);
    QSignalSpy value(&row, &TeskSliderWidget::notifySliderValueChanged);
    // One number above the range and one below it; Enter must leave the value at 100 and send
    // nothing.
    for (const char* rejected : {"500", "20"}) {
        box->setText(rejected);
        QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_EQ(value.count(), 0);
    EXPECT_EQ(row.getSliderValue(), 100);

    box->clear();
    QTest::keyClicks(box, "120");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(value.count(), 1);
    EXPECT_EQ(row.getSliderValue(), 120);
}

TEST_F(SliderRowTest, SwitchEnablesSliderAndBox) {
    QSignalSpy switched(&row, &TeskSliderWidget::notifySwitchChanged);
    ASSERT_FALSE(row.getSwitchValue());
    row.setSwitchValue(false);  // no change of the switch: no signal, still disables
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(switched.count(), 0);

    row.setSwitchValue(true);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(switched.count(), 1);

    QTest::mouseClick(sw, Qt::LeftButton);  // the operator's press
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(switched.count(), 2);
}

TEST_F(SliderRowTest, SwitchTextFollowsStateFromTheNextChange) {
    row.setSwitchText("On", "Off");
    EXPECT_EQ(sw->text(), "");
    row.setSwitchValue(true);
    EXPECT_EQ(sw->text(), "On");
    row.setSwitchValue(false);
    EXPECT_EQ(sw->text(), "Off");
}

TEST_F(SliderRowTest, HintFollowsTheDraggedHandle) {
    row.resize(755, 300);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    const int width = slider->width();
    ASSERT_GT(width, 400);
    QSignalSpy value(&row, &TeskSliderWidget::notifySliderValueChanged);

    slider->setValue(30);
    slider->setSliderDown(true);
    EXPECT_TRUE(hint->isVisible());
    // The hint is centred on the handle, and 53 / 2 gives 26. At 165, the middle of 30 to 300, it
    // starts at width / 2 - 26. At the right end it is not held back, so it reaches past the
    // slider.
    EXPECT_EQ(hint->x(), 0);  // 53 / 2 left of the start, kept at 0

    slider->setSliderPosition(165);
    EXPECT_EQ(hint->x(), width / 2 - 26);
    slider->setSliderPosition(300);
    EXPECT_EQ(hint->x(), width - 26);
    EXPECT_EQ(value.count(), 0);

    // Dragging sends nothing; the release reports the value once and copies it to the box.
    slider->setSliderDown(false);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(value.count(), 1);
    EXPECT_EQ(box->text(), "300");
}

QStringList g_styleWarnings;
void catchStyleWarnings(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QLatin1String("Unknown property"))) g_styleWarnings.append(text);
}

// Every property of the row's style sheet is one Qt knows (it logs each
// unknown one whenever the row is drawn).
TEST(SliderRowStyle, HoldsNoUnknownProperty) {
    g_styleWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(catchStyleWarnings);
    {
        TeskSliderWidget row;
        row.resize(600, 80);
        // Grabbing draws the row without showing it, which makes Qt read the style sheet. It is
        // done again disabled to reach the rules for that state too.
        row.grab();
        row.setEnabled(false);
        row.grab();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_styleWarnings.isEmpty()) << g_styleWarnings.join('\n').toStdString();
}

TEST(SliderHint, EmptyRangeTakesTheStart) {
    EXPECT_EQ(sliderHintX(5, 5, 5, 600, 100, 53), 74);
    EXPECT_EQ(sliderHintX(20, 10, 30, 600, 0, 53), 274);
}

}  // namespace
