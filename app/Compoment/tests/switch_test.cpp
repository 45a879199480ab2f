/*
 * Checks a switch by its pixels, its size hint and its answer to mouse presses. The painting test
 * walks a table of states, while the last test records isClicked() from inside the toggled signal
 * to tell a user's press from a call in code.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "TeskSwitch.h"
#include "kit_test_support.h"

using kittest::hex;
using kittest::pixel;

namespace {

// One row: the state to set up, the point to sample and the colour expected there.
struct SwitchLook {
    bool checked;
    bool enabled;
    bool hovered;
    QPoint at;
    const char* colour;
};

TEST(TeskSwitch, PaintsTrackAndKnobByState) {
    // The knob sits at the right when checked (x = 30) and at the left when not (x = 10), so x = 8
    // samples the track of a checked switch.
    const SwitchLook table[] = {
        {true, true, false, {8, 10}, "#006CE1"},   {true, true, true, {8, 10}, "#0051A8"},
        {true, false, false, {8, 10}, "#666666"},  {true, true, false, {30, 10}, "#F5F5F5"},
        {true, false, false, {30, 10}, "#F5F5F5"}, {false, true, false, {10, 10}, "#F5F5F5"},
        {false, true, true, {10, 10}, "#61ADFF"},  {false, false, false, {10, 10}, "#666666"},
    };
    for (const SwitchLook& row : table) {
        SCOPED_TRACE(testing::Message() << "checked " << row.checked << " enabled " << row.enabled << " hovered "
                                        << row.hovered << " at " << row.at.x() << "," << row.at.y());
        TeskSwitch sw;
        sw.setChecked(row.checked);
        sw.setEnabled(row.enabled);
        if (row.hovered) kittest::enter(&sw);
        EXPECT_EQ(pixel(&sw, row.at.x(), row.at.y()), hex(row.colour));
    }
}

TEST(TeskSwitch, UncheckedTrackIsHollow) {
    TeskSwitch sw;
    // Where the checked knob would be: the track is not filled.
    EXPECT_EQ(pixel(&sw, 30, 10).alpha(), 0);
}

TEST(TeskSwitch, SizeHintFollowsText) {
    TeskSwitch sw;
    EXPECT_EQ(sw.sizeHint(), QSize(40, 20));
    sw.setText("Automatic");
    // The text adds 8 px to the bare 40 besides its own width: an advance of 60 would give 108 x
    // 20.
    EXPECT_EQ(sw.sizeHint(), QSize(sw.fontMetrics().horizontalAdvance("Automatic") + 48, 20));
    EXPECT_EQ(sw.height(), 20);
}

TEST(TeskSwitch, PressTogglesAndTellsClickFromCode) {
    TeskSwitch sw;
    std::vector<bool> seen;
    // isClicked() has to be read during the signal, since it is false again by the time the
    // release has been handled.
    QObject::connect(&sw, &QCheckBox::toggled, [&] { seen.push_back(sw.isClicked()); });
    QSignalSpy clicked(&sw, &QAbstractButton::clicked);
    QSignalSpy pressed(&sw, &QAbstractButton::pressed);

    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sw.isChecked());  // on the press, before any release
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sw.isChecked());
    EXPECT_FALSE(sw.isClicked());

    sw.setChecked(false);
    // The press recorded true, setChecked() recorded false.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The inherited clicked and pressed signals stay silent even for a real press, so listeners
    // have to use toggled.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(pressed.count(), 0);
}

}  // namespace
