// The "View by" switch's looks and signal, and the output view's rows.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "DiagnosticCmdOutputWidget.h"
#include "DiagnosticSwitchButton.h"
#include "kit_test_support.h"

namespace {

using kittest::hex;

struct SwitchTest : ::testing::Test {
    // The switch is a child of host, so host deletes it, and a new fixture for each test starts
    // the switch afresh. The order of the members matters: sw needs host, and both label lookups
    // need sw.
    QWidget host;
    DiagnosticSwitchButton* sw = new DiagnosticSwitchButton(&host);
    QLabel* readable = sw->findChild<QLabel*>("HumanReadableLabel");
    QLabel* hexData = sw->findChild<QLabel*>("HexDataLabel");

    SwitchTest() { host.resize(300, 40); }
    // The fill of a segment, read a little inside its top-left corner
    // (outside the rounded corner and the 1 px border).
    QColor fill(QLabel* segment) { return kittest::pixel(segment, segment->width() / 2, 3); }
    // Glyphs have no fixed pixel to read, so the whole segment is searched for the text colour,
    // where fill() can read one known point.
    bool textIn(QLabel* segment, const char* colour) {
        return kittest::hasColour(kittest::shot(segment), segment->rect(), hex(colour), 40);
    }
};

TEST_F(SwitchTest, StartsOnHumanReadableInTheNormalLook) {
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(fill(readable), hex("#006CE1"));
    EXPECT_EQ(fill(hexData), hex("#000000"));
    EXPECT_TRUE(textIn(hexData, "#248DFF"));
}

TEST_F(SwitchTest, APressFlipsSignalsOnceAndHoverFillsTheOtherSegment) {
    QSignalSpy changes(sw, &DiagnosticSwitchButton::outputViewModeChanged);
    QSignalSpy clicks(sw, &QAbstractButton::clicked);
    kittest::enter(sw);
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(sw->isChecked());
    // The count is taken before the release, which proves that the change goes out on the press
    // itself; the same count after the release shows that letting go adds no second change.
    EXPECT_EQ(changes.size(), 1);
    QTest::mouseRelease(sw, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_EQ(clicks.size(), 0);  // a press arms no click
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(fill(hexData), hex("#006CE1"));
    EXPECT_EQ(fill(readable), hex("#0051A8"));  // still under the pointer

    kittest::leave(sw);
    EXPECT_EQ(fill(readable), hex("#000000"));
    EXPECT_TRUE(textIn(readable, "#248DFF"));

    // The spy is not cleared, so the press back brings the running total to 2.
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(SwitchTest, DisabledGreysAndTakesNoPress) {
    sw->setEnabled(false);
    // The slot is called by hand to have the looks worked out for the disabled state; the grey
    // fill stays on the readable segment because the switch is still checked.
    sw->onSwitchToggled();
    EXPECT_EQ(fill(readable), hex("#666666"));
    EXPECT_EQ(fill(hexData), hex("#000000"));
    EXPECT_TRUE(textIn(hexData, "#666666"));
    // The spy is made after the slot call, so that only a signal caused by the press could be
    // counted.
    QSignalSpy changes(sw, &DiagnosticSwitchButton::outputViewModeChanged);
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(SwitchTest, PressLookOnRequestKeepsTheCheckedState) {
    // Only the looks follow this call: the hex segment takes the fill of a chosen one while
    // isChecked() stays true, so look and state can differ.
    sw->setAsHumanReadable(false, DiagnosticSwitchButton::PressStyle);
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(fill(readable), hex("#003A7A"));
    EXPECT_TRUE(textIn(readable, "#FFFFFF"));
    EXPECT_EQ(fill(hexData), hex("#006CE1"));
    // A style outside the four leaves only the corners.
    sw->setAsHumanReadable(true, static_cast<DiagnosticSwitchButton::StyleType>(7));
    EXPECT_EQ(readable->styleSheet(),
              "QLabel{text-align: center;padding: 0px 16px 0px 16px;border-top-left-radius: "
              "12px;border-bottom-left-radius: 12px;}");
}

TEST_F(SwitchTest, KeyboardChangeTakesThePathOfAPress) {
    QSignalSpy changes(sw, &DiagnosticSwitchButton::outputViewModeChanged);
    sw->click();
    EXPECT_FALSE(sw->isChecked());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(fill(hexData), hex("#006CE1"));
}

TEST(SwitchStyleBuilders, IgnoreNullAndAppendEachTime) {
    using S = DiagnosticSwitchButton;
    // One array can hold all ten builders only because they are static and share one signature.
    void (*builders[])(QString*) = {S::setLeftCornerStyle, S::setRightCornerStyle, S::setOnNormalStyle,
                                    S::setOffNormalStyle,  S::setOnHoverStyle,     S::setOffHoverStyle,
                                    S::setOnPressStyle,    S::setOffPressStyle,    S::setOnDisableStyle,
                                    S::setOffDisableStyle};
    for (auto build : builders) {
        build(nullptr);
        QString once;
        build(&once);
        // An empty result would let the append check below pass without proving a thing, so the
        // test stops here.
        ASSERT_FALSE(once.isEmpty());
        // The leading "x" shows that a builder keeps the text it is handed.
        QString twice = "x";
        build(&twice);
        build(&twice);
        EXPECT_EQ(twice, "x" + once + once);
    }
    QString off;
    S::setOffHoverStyle(&off);
    EXPECT_EQ(off, "border: 1px solid #0051A8;background-color: #0051A8;color: #FFFFFF;");
}

TEST(CmdOutputView, ExtraHeightGoesMostlyToTheOutputRow) {
    QWidget host;
    // The view only borrows host: it has no parent, yet it names host and puts the switch on it.
    // Declared second, it is destroyed first.
    DiagnosticCmdOutputWidget view(&host);
    EXPECT_EQ(host.objectName(), "CmdOutputWidget");
    EXPECT_EQ(view.parent(), nullptr);
    EXPECT_EQ(view.SwitchButton->parentWidget(), &host);
    auto rows = [&](int height) {
        host.resize(1156, height);
        view.gridLayout->activate();
        // The geometry is set directly, so the rows are measured at the wanted height without
        // showing host.
        view.gridLayout->setGeometry(QRect(0, 0, 1156, height));
        return std::array<int, 3>{view.gridLayout->cellRect(0, 0).height(), view.gridLayout->cellRect(1, 0).height(),
                                  view.gridLayout->cellRect(2, 0).height()};
    };
    const auto small = rows(600);
    const auto large = rows(600 + 660);
    const int grow0 = large[0] - small[0], grow1 = large[1] - small[1], grow2 = large[2] - small[2];
    // Of the 660 px added, about 550 go to the output row and 100 to the title row, which leaves
    // some 10 for the last.
    EXPECT_NEAR(grow1, 550, 12) << grow0 << " " << grow1 << " " << grow2;
    EXPECT_NEAR(grow0, 100, 12);
    EXPECT_LE(grow2, 12);
    // The title and the error line stay above the output.
    EXPECT_LT(view.ResultLabel->geometry().bottom(), view.ErrorCodeLabel->geometry().top());
    EXPECT_LT(view.ErrorCodeLabel->geometry().bottom(), view.CommandOutput->geometry().top());
    // Both output views fill the same cell, so swapping one for the other moves nothing.
    EXPECT_EQ(view.CommandOutput->geometry(), view.HumanRedableOutput->geometry());
}

}  // namespace
