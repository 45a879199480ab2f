// A cell's leading dot and text mirror inside the cell right to left.
#include <gtest/gtest.h>

#include "CellRects.h"

namespace {

TEST(CellRects, LeadingPartsMirrorInsideTheCell) {
    const QRect cell(300, 40, 240, 60);  // x 300..539, centre row 69
    struct Case {
        Qt::LayoutDirection direction;
        QRect dot;
        QRect text;
    };
    for (const Case& c : {Case{Qt::LeftToRight, QRect(QPoint(320, 64), QPoint(329, 73)), QRect(342, 40, 198, 60)},
                          Case{Qt::RightToLeft, QRect(QPoint(510, 64), QPoint(519, 73)), QRect(300, 40, 198, 60)}}) {
        SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
        EXPECT_EQ(cellrects::leadingDot(cell, c.direction), c.dot);
        EXPECT_EQ(cellrects::text(cell, 42, c.direction), c.text);
        // Never beyond the cell, where the next column (the check box) lies.
        EXPECT_TRUE(cell.contains(cellrects::text(cell, 42, c.direction)));
    }
}

}  // namespace
