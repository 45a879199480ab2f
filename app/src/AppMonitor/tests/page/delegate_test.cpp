// The application table's painting and its switch clicks.
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include "AppMonitorCustomWidget.h"
#include "AppMonitorDelegate.h"
#include "AppMonitorPainting.h"
#include "kit_test_support.h"
#include "page_test_support.h"

namespace appmonpage_test {
namespace {

// One table row of plain values, painted cell by cell on a transparent image.
class Cells {
public:
    // Seven columns stand for the page's table: state in 1, name in 2, time-out in 3, LED switch
    // in 5, monitoring in 6. A test sets the ones its cell depends on; an unset one gives an
    // invalid QVariant, which reads as 0 or false.
    Cells() : model_(2, 7) {}
    void set(int column, const QVariant& value, int row = 0) { model_.setData(model_.index(row, column), value); }
    QImage paint(int column, QStyle::State state = QStyle::State_Enabled, int row = 0,
                 Qt::LayoutDirection direction = Qt::LeftToRight) {
        // The image starts fully transparent, so a pixel with alpha 0 afterwards proves that the
        // delegate left that place unpainted. The tests for missing fills and empty boxes rest on
        // this.
        QImage image(kCell.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setLayoutDirection(direction);  // as a view's painter takes the view's
        QStyleOptionViewItem option;
        option.rect = kCell;
        option.state = state;
        option.direction = direction;
        delegate_.paint(&painter, option, model_.index(row, column));
        return image;
    }
    AppMonitorDelegate& delegate() { return delegate_; }
    static inline const QRect kCell{0, 0, 240, 60};

private:
    QStandardItemModel model_;
    AppMonitorDelegate delegate_;
};

// Each channel may differ by the tolerance, but alpha must be exactly 255. Against #248DFF (36,
// 141, 255) a pixel of 38, 139, 255 passes and one with red 39 fails; an unpainted or half-blended
// pixel fails whatever its colour.
bool near(const QColor& got, const QColor& want, int tolerance = 2) {
    return std::abs(got.red() - want.red()) <= tolerance && std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance && got.alpha() == 255;
}

TEST(AppMonitorDelegatePaint, StateDotsTakeTheStateColours) {
    // State 7 lies outside the four known values and must fall back to the same grey as 3.
    const std::pair<int, const char*> cases[] = {
        {1, "#248DFF"}, {0, "#FAE57D"}, {2, "#E75B4B"}, {3, "#666666"}, {7, "#666666"}};
    for (const auto& [state, colour] : cases) {
        Cells cells;
        // The state goes into column 1, yet the dot is looked for in column 2: painting the name
        // cell reads its neighbour in the same row.
        cells.set(1, state);
        cells.set(2, "amp-one");
        const QImage image = cells.paint(2);
        const QColor dot = image.pixelColor(24, 29);
        EXPECT_TRUE(near(dot, kittest::hex(colour))) << state << " " << dot.name().toStdString();
        EXPECT_TRUE(kittest::hasColour(image, QRect(42, 0, 100, 60), TextColor, 40)) << "name text";
    }
}

// Right to left (-reverse) the dot and the name mirror inside the name's
// cell: the name ends 42 px before the cell's right edge, clear of the
// check box column that lies beyond it.
TEST(AppMonitorDelegatePaint, RightToLeftTheNameStaysInItsCell) {
    Cells cells;
    cells.set(1, 1);
    cells.set(2, "amp-one");
    const QImage image = cells.paint(2, QStyle::State_Enabled, 0, Qt::RightToLeft);
    // In a cell 240 px wide, x = 24 mirrors to 239 - 24 = 215; 214 is one pixel beside that and
    // still within the dot.
    const QColor dot = image.pixelColor(214, 29);
    EXPECT_TRUE(near(dot, kittest::hex("#248DFF"))) << dot.name().toStdString();
    // Columns 98 to 197 are the mirror of the 42 to 141 searched left to right (239 - 141 = 98,
    // 239 - 42 = 197). The 42 px from 198 on must stay free of text.
    EXPECT_TRUE(kittest::hasColour(image, QRect(98, 0, 100, 60), TextColor, 40)) << "name text";
    EXPECT_FALSE(kittest::hasColour(image, QRect(198, 0, 42, 60), TextColor, 40)) << "text at the cell's edge";
    EXPECT_FALSE(kittest::hasColour(image, QRect(0, 0, 40, 60), kittest::hex("#248DFF"), 10)) << "a dot on the left";
}

// The time-out box lies 45 px in from its cell's leading edge: right to
// left, 45 px in from the right.
TEST(AppMonitorDelegatePaint, TheTimeOutBoxMirrorsInItsCell) {
    const QColor border = kittest::hex("#CCCCCC");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        const bool rtl = direction == Qt::RightToLeft;
        Cells cells;
        cells.set(3, "60");
        cells.set(6, true);  // monitored: the box enabled
        const QImage image = cells.paint(3, QStyle::State_Enabled, 0, direction);
        // Leading covers x 45 to 99, and trailing is its mirror, 140 to 194. Columns 100 to 139
        // are left out, since a box in either position may reach into them and would tell nothing
        // about its side.
        const QRect leading(45, 14, 55, 32), trailing(140, 14, 55, 32);  // the two places' own parts
        EXPECT_EQ(kittest::hasColour(image, rtl ? trailing : leading, border, 30), true);
        EXPECT_EQ(kittest::hasColour(image, rtl ? leading : trailing, border, 30), false);
    }
}

TEST(AppMonitorDelegatePaint, HoveredRowIsFilledAndASelectedRowShowsOnlyItsBox) {
    Cells cells;
    cells.set(2, "amp-one");
    // The painted row is always 0 here, so hoverRow 0 means this row is hovered and 1 means
    // another one is. The sample at (200, 5) lies clear of dot, name and bottom line, so it shows
    // the bare background.
    cells.delegate().setProperty("hoverRow", 0);
    EXPECT_TRUE(near(cells.paint(2).pixelColor(200, 5), RowHoverColor));
    cells.delegate().setProperty("hoverRow", 1);
    EXPECT_EQ(cells.paint(2).pixelColor(200, 5).alpha(), 0);

    // hoverRow is still 1 from above, so the selected row is not hovered as well and any fill at
    // the sample point would come from the selection alone.
    const QStyle::State selected = QStyle::State_Enabled | QStyle::State_Selected;
    EXPECT_EQ(cells.paint(2, selected).pixelColor(200, 5).alpha(), 0);
    const QPoint c = appmonitorpaint::centre(Cells::kCell);
    const QPoint boxCorner(c.x() - 7, c.y() - 8);  // inside the box, above the check mark
    EXPECT_TRUE(near(cells.paint(0, selected).pixelColor(boxCorner), kittest::hex("#006CE1")));
    // The same cell without State_Selected leaves the box empty: the check box follows the view's
    // selection, not a value in the model.
    EXPECT_EQ(cells.paint(0).pixelColor(boxCorner).alpha(), 0);
    // Every cell ends with its grey bottom line.
    EXPECT_TRUE(near(cells.paint(2).pixelColor(100, 59), kittest::hex("#666666")));
}

TEST(AppMonitorDelegatePaint, LedSwitchOfAnUnmonitoredRowIsDrawnDisabled) {
    const QRect sw = appmonitorpaint::switchRect(Cells::kCell);
    const QPoint track(sw.left() + 8, sw.center().y());  // inside the pill, away from the knob when on
    struct Case {
        bool monitored;
        bool led;
        const char* track;
        const char* knob;
    };
    // Both cases have the LED setting on. For the unmonitored row just the track turns grey while
    // the knob stays at the on position, so the stored choice remains visible though it cannot be
    // changed.
    const Case cases[] = {{true, true, "#006CE1", "#F5F5F5"}, {false, true, "#666666", "#F5F5F5"}};
    for (const Case& c : cases) {
        Cells cells;
        cells.set(6, c.monitored);
        cells.set(5, c.led);
        const QImage image = cells.paint(5);
        EXPECT_TRUE(near(image.pixelColor(track), kittest::hex(c.track))) << c.monitored;
        EXPECT_TRUE(near(image.pixelColor(sw.left() + 30, sw.top() + 10), kittest::hex(c.knob))) << c.monitored;
    }
    Cells off;
    off.set(6, false);
    off.set(5, false);
    // When off, the knob sits at the left, around left + 10 instead of left + 30, and in an
    // unmonitored row it is grey too.
    EXPECT_TRUE(near(off.paint(5).pixelColor(sw.left() + 10, sw.top() + 10), kittest::hex("#666666")));
}

class SwitchPageTest : public ShownPageTest {
protected:
    // Reads the display role, the value the table shows; the tests compare it with the stored list
    // to see that a click reached both or neither.
    bool value(int row, int column) const { return table_->model()->index(row, column).data().toBool(); }
};

TEST_F(SwitchPageTest, LedSwitchOfAnUnmonitoredApplicationSwallowsClicks) {
    store({app("amp-one", false)});
    build();
    click(table_, centreOf(table_, 0, 5));
    EXPECT_TRUE(value(0, 5));
    EXPECT_TRUE(stored().value(0).getLedMonitoringEnabled());
    // Switching monitoring on through the model and repeating the same click shows that the first
    // click was swallowed because of the monitoring state, not because it missed the switch.
    ASSERT_TRUE(table_->model()->setData(table_->model()->index(0, 6), true, Qt::EditRole));
    click(table_, centreOf(table_, 0, 5));
    EXPECT_FALSE(value(0, 5));
}

TEST_F(SwitchPageTest, OnlyALeftReleaseOnTheSwitchToggles) {
    store({app("amp-one")});
    build();
    const QPoint centre = centreOf(table_, 0, 6);
    // The hit area is computed from the cell's place in the view by the same function that the
    // painting tests use for the drawn switch.
    const QRect sw = appmonitorpaint::switchRect(table_->visualRect(table_->model()->index(0, 6)));
    click(table_, centre, Qt::RightButton);
    // QRect::right() is the last column inside the rectangle, so right + 2 is outside it with one
    // pixel to spare; top - 2 in the next click works the same way.
    click(table_, QPoint(sw.right() + 2, centre.y()));
    click(table_, QPoint(centre.x(), sw.top() - 2));
    EXPECT_TRUE(value(0, 6));
    // The corner pixel right, bottom still belongs to the rectangle. The whole rectangle takes the
    // click, not just the rounded pill drawn in it.
    click(table_, QPoint(sw.right(), sw.bottom()));
    EXPECT_FALSE(value(0, 6));
    EXPECT_FALSE(stored().value(0).getMonitoringEnabled());
}

}  // namespace
}  // namespace appmonpage_test
