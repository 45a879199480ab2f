/*
 * Draws check boxes into images without showing them and compares pixels with the expected look.
 * One test walks a table of states; the others search rectangles for the check mark and for the
 * text. The box takes up the left 21 pixels or so and the text starts at x 28, so the tests can
 * look at each part separately.
 */
#include <gtest/gtest.h>

#include "TeskCheckBox.h"
#include "kit_test_support.h"

using kittest::hasColour;
using kittest::hex;

namespace {

// The point depends on the state: (10, 18) is the fill below the mark of a checked box, (0, 10)
// the left outline of an unchecked one.
struct BoxLook {
    bool checked;
    bool enabled;
    bool hovered;
    QPoint at;
    QColor colour;
};

TEST(TeskCheckBox, PaintsBoxByState) {
    const BoxLook table[] = {
        {true, true, false, {10, 18}, QColor(0, 81, 225)},     {true, true, true, {10, 18}, QColor(0, 81, 168)},
        {true, false, false, {10, 18}, QColor(102, 102, 102)}, {false, true, false, {0, 10}, QColor(245, 245, 245)},
        {false, true, true, {0, 10}, QColor(97, 173, 255)},    {false, false, false, {0, 10}, QColor(102, 102, 102)},
    };
    for (const BoxLook& row : table) {
        SCOPED_TRACE(testing::Message() << "checked " << row.checked << " enabled " << row.enabled << " hovered "
                                        << row.hovered);
        TeskCheckBox box;
        box.resize(120, 21);
        box.setChecked(row.checked);
        box.setEnabled(row.enabled);
        if (row.hovered) kittest::enter(&box);
        EXPECT_EQ(kittest::pixel(&box, row.at.x(), row.at.y()), row.colour);
        // An unchecked box has no fill, so the point that shows the fill when checked must be
        // fully transparent.
        if (!row.checked) {
            EXPECT_EQ(kittest::pixel(&box, 10, 18).alpha(), 0);
        }
    }
}

TEST(TeskCheckBox, CheckPictureInsideItsRectangle) {
    TeskCheckBox box;
    box.resize(120, 21);
    const QColor mark(245, 245, 245);
    EXPECT_FALSE(hasColour(kittest::shot(&box), QRect(2, 2, 18, 18), mark, 30));  // inside the outline

    box.setChecked(true);
    const QImage image = kittest::shot(&box);
    EXPECT_TRUE(hasColour(image, QRect(2, 4, 18, 12), mark, 30));
    // The mark belongs in rows 4 to 15; these two strips cover rows 1 to 3 above it and 16 to 20
    // below.
    EXPECT_FALSE(hasColour(image, QRect(1, 1, 20, 3), mark, 30));
    EXPECT_FALSE(hasColour(image, QRect(1, 16, 20, 5), mark, 30));
}

TEST(TeskCheckBox, TextStartsAt28) {
    TeskCheckBox box;
    box.setText("Wake");
    box.resize(160, 21);
    const int advance = box.fontMetrics().horizontalAdvance("Wake");
    const QImage image = kittest::shot(&box);
    // The gap between box and text, x 21 to 27, must stay empty.
    EXPECT_FALSE(hasColour(image, QRect(21, 0, 7, 21), hex("#F5F5F5"), 60));
    EXPECT_TRUE(hasColour(image, QRect(28, 0, advance, 21), hex("#F5F5F5"), 60));
    EXPECT_FALSE(hasColour(image, QRect(28 + advance + 1, 0, 160, 21), hex("#F5F5F5"), 60));

    box.setEnabled(false);
    EXPECT_TRUE(hasColour(kittest::shot(&box), QRect(28, 0, advance, 21), hex("#666666"), 20));
}

}  // namespace
