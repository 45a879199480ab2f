#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "ManualClock.h"
#include "TeskToolTip.h"
#include "kit_test_support.h"

namespace {

const QColor kFill(38, 38, 38);
const QColor kPage(0, 0, 0);

struct ArrowLook {
    TeskToolTip::ArrowDirection direction;
    QPoint inArrow;      // inside the triangle
    QPoint besideArrow;  // in the arrow widget, outside the triangle
    QPoint inBox;
};

// A 240 x 120 tool tip at (20, 20) on a black page: the arrow strip is
// 16 px high or 20 px wide, the triangle 19 x 15 px. Beside the box the
// arrow widget is 20 px high and centred (top at 50), and the apex is 7 px
// below its top.
TEST(TeskToolTip, DrawsBoxAndArrowByDirection) {
    const ArrowLook table[] = {
        {TeskToolTip::ArrowUp, {120, 10}, {100, 8}, {120, 70}},
        {TeskToolTip::ArrowDown, {120, 108}, {100, 112}, {120, 50}},
        {TeskToolTip::ArrowLeft, {14, 57}, {5, 64}, {130, 60}},
        {TeskToolTip::ArrowRight, {225, 57}, {234, 64}, {110, 60}},
    };
    for (const ArrowLook& row : table) {
        SCOPED_TRACE(testing::Message() << "direction " << row.direction);
        QWidget page;
        page.resize(300, 200);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, kPage);
        page.setPalette(palette);
        auto* tip = new TeskToolTip(row.direction, &page);
        tip->setWindowFlags(Qt::WindowFlags());
        tip->setGeometry(20, 20, 240, 120);
        tip->show();

        const QImage image = kittest::shot(&page);
        const QPoint at(20, 20);
        EXPECT_EQ(image.pixelColor(at + row.inArrow), kFill);
        EXPECT_EQ(image.pixelColor(at + row.besideArrow), kPage);
        EXPECT_EQ(image.pixelColor(at + row.inBox), kFill);
    }
}

TEST(TeskToolTip, EveryShowHidesThreeSecondsLater) {
    ManualClock clock;
    QWidget page;
    page.resize(400, 300);
    page.show();
    auto* tip = new TeskToolTip(TeskToolTip::ArrowUp, &page);
    tip->setWindowFlags(Qt::WindowFlags());
    tip->show();
    clock.advance(1000);
    tip->hide();
    tip->show();
    clock.advance(1999);
    EXPECT_TRUE(tip->isVisible());
    clock.advance(1);  // the first show's timer, 2 s after the second show
    EXPECT_FALSE(tip->isVisible());
}

TEST(TeskToolTip, TitleAndRows) {
    TeskToolTip tip(TeskToolTip::ArrowLeft);
    tip.setTitle("Status");
    EXPECT_EQ(tip.title(), "Status");
    EXPECT_EQ(tip.findChild<QLabel*>("title")->text(), "Status");
    auto* row = new QHBoxLayout;
    auto* legend = new QLabel("Running");
    row->addWidget(legend);
    tip.setUserDefineList(row);
    EXPECT_EQ(legend->parentWidget(), tip.findChild<QWidget*>("widgetContent"));
    tip.setArrowDirection(TeskToolTip::ArrowDown);
    EXPECT_EQ(tip.property("arrow").value<TeskToolTip::ArrowDirection>(), TeskToolTip::ArrowDown);
}

}  // namespace
