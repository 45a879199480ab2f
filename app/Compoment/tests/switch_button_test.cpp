/*
 * Drives a two-segment switch through its child labels and its setters, and checks signals, label
 * style sheets and painted pixels. The fixture sizes the button, sets both texts and finds the
 * labels by object name, so that a test can click or inspect one segment. Clicks are expected to
 * emit, setters are not.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ClickableLabel.h"
#include "TeskSwitchButton.h"
#include "kit_test_support.h"

namespace {

class SwitchButtonTest : public ::testing::Test {
protected:
    SwitchButtonTest() {
        button.resize(240, 40);
        button.setSwitchText("Off", "On");
        // findChild returns null when no child has this type and name, hence the assertion in the
        // first test. The labels belong to the button's object tree and must not be deleted here.
        left = button.findChild<ClickableLabel*>("leftLabel");
        right = button.findChild<ClickableLabel*>("rightLabel");
    }
    TeskSwitchButton button;
    ClickableLabel* left;
    ClickableLabel* right;
};

TEST_F(SwitchButtonTest, EveryClickEmitsAlsoOnTheSelectedSegment) {
    ASSERT_TRUE(left && right);
    QSignalSpy changed(&button, &TeskSwitchButton::notifySwitchValueChanged);
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(button.getSwitchValue());

    QTest::mouseClick(right, Qt::LeftButton);
    // The second click changes nothing but still emits: one signal from the left segment and two
    // from the right make three.
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(button.getSwitchValue());
    EXPECT_EQ(left->text(), "Off");
    EXPECT_EQ(right->text(), "On");
}

TEST_F(SwitchButtonTest, SettersEmitNothing) {
    QSignalSpy changed(&button, &TeskSwitchButton::notifySwitchValueChanged);
    QSignalSpy toggle(&button, &TeskSwitchButton::notifyToggleChanged);
    button.setSwitchValue(true);
    EXPECT_TRUE(button.getSwitchValue());
    button.setToggle(false);
    EXPECT_FALSE(button.getToggle());
    // Writing through the property system must be as silent as calling the setter.
    button.setProperty("Toggle", true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(toggle.count(), 0);
}

TEST_F(SwitchButtonTest, SelectedSegmentIsFilled) {
    button.setSwitchValue(true);
    // Beside the texts, away from the rounded ends.
    EXPECT_EQ(kittest::pixel(&button, 140, 20), kittest::hex("#006CE1"));
    // The segments meet at x = 120, so 20 lies in the left one and 140 in the right one.
    EXPECT_EQ(kittest::pixel(&button, 20, 20).alpha(), 0);
}

TEST_F(SwitchButtonTest, DisablingGreysBothSegmentsAtOnce) {
    button.setEnabled(false);
    // The value is still false, so left is the selected segment and the one with a background.
    EXPECT_EQ(left->styleSheet(), "QLabel{ border: 1px solid #666666; background-color: #666666; color: #262626; }");
    EXPECT_EQ(right->styleSheet(), "QLabel{ border: 1px solid #666666; color: #666666; }");
    EXPECT_EQ(kittest::pixel(&button, 20, 20), kittest::hex("#666666"));

    button.setEnabled(true);
    EXPECT_EQ(left->styleSheet(), "QLabel{ border: 1px solid #006CE1; background-color: #006CE1; color: #FFFFFF; }");
    EXPECT_EQ(kittest::pixel(&button, 20, 20), kittest::hex("#006CE1"));
}

}  // namespace
