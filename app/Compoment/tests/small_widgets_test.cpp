/*
 * Checks painted pixels, signals and helper strings of several small Qt widgets. Widget tests
 * build their own widget, bring it into a state through setters or synthetic pointer events, then
 * render it with the kittest helpers and compare the colour at chosen points; an alpha of 0 there
 * means nothing was painted. The last test needs no widget and feeds raw numbers to the two name
 * functions. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "CircleFrame.h"
#include "ClickableLabel.h"
#include "DebugNames.h"
#include "TeskButton.h"
#include "TeskScrollBar.h"
#include "kit_test_support.h"

using kittest::hex;
using kittest::pixel;

namespace {

TEST(TeskButton, StyleSelectsTheLook) {
    struct Look {
        TeskButton::TeskBtnStyle style;
        bool enabled;
        const char* fill;  // nullptr: not filled
        const char* border;
    };
    const Look table[] = {
        {TeskButton::Importance, true, "#006CE1", "#006CE1"}, {TeskButton::Importance, false, "#666666", "#666666"},
        {TeskButton::Basic, true, nullptr, "#248DFF"},        {TeskButton::Basic, false, nullptr, "#666666"},
        {TeskButton::Error, true, nullptr, "#E75B4B"},        {TeskButton::Error, false, nullptr, "#666666"},
    };
    for (const Look& row : table) {
        SCOPED_TRACE(testing::Message() << "style " << row.style << " enabled " << row.enabled);
        // A fresh button per row, so that no row inherits a look already applied for the one
        // before.
        TeskButton button;
        button.SetButtonStyle(row.style);
        button.setEnabled(row.enabled);
        button.resize(120, 40);
        // One picture serves both checks: (60, 20) is the centre of the 120 x 40 button, (60, 0)
        // lies on the top border.
        const QImage image = kittest::shot(&button);
        if (row.fill) {
            EXPECT_EQ(image.pixelColor(60, 20), hex(row.fill));
        } else {
            EXPECT_EQ(image.pixelColor(60, 20).alpha(), 0);
        }
        EXPECT_EQ(image.pixelColor(60, 0), hex(row.border));
    }
}

TEST(TeskButton, StyleSetAfterShowWaitsForPolish) {
    TeskButton button;
    button.resize(120, 40);
    button.show();
    button.SetButtonStyle(TeskButton::Error);
    // Showing the button applied the default look, so the centre keeps the Importance fill
    // although Error is already set. Only the unpolish and polish pair below makes the style take
    // effect and empties the centre.
    EXPECT_EQ(pixel(&button, 60, 20), hex("#006CE1"));
    button.style()->unpolish(&button);
    button.style()->polish(&button);
    EXPECT_EQ(pixel(&button, 60, 20).alpha(), 0);
}

TEST(TeskButton, StyleIsRegisteredByName) {
    TeskButton button;
    EXPECT_EQ(button.property("ButtonStyle").value<TeskButton::TeskBtnStyle>(), TeskButton::Importance);
    QString printed;
    // The temporary QDebug is destroyed at the end of this statement, so its output is complete in
    // the string before the next line reads it.
    QDebug(&printed) << TeskButton::Basic;
    EXPECT_TRUE(printed.contains("Basic")) << printed.toStdString();
}

TEST(TeskScrollBar, TrackShowsOnlyUnderThePointer) {
    TeskScrollBar bar;
    bar.setRange(0, 1000);
    bar.resize(18, 300);
    // The value is 0, so the handle rests at the top and a point 20 px above the lower end samples
    // the bare track.
    EXPECT_EQ(pixel(&bar, 9, 280).alpha(), 0);
    kittest::enter(&bar);
    EXPECT_EQ(pixel(&bar, 9, 280), hex("#4D4D4D"));
    kittest::leave(&bar);
    EXPECT_EQ(pixel(&bar, 9, 280).alpha(), 0);
    EXPECT_TRUE(kittest::hasColour(kittest::shot(&bar), QRect(0, 0, 18, 300), hex("#CCCCCC"), 0));  // the handle
}

TEST(TeskScrollBar, HorizontalIsSlimmerAfterALeave) {
    TeskScrollBar bar(Qt::Horizontal);
    const int resting = bar.sizeHint().height();
    kittest::enter(&bar);
    // Entering leaves the hint alone; the leave below takes 6 px off the height. The sheet text
    // tells the two states apart: the page rule zeroes the width after an enter and the height
    // after a leave.
    EXPECT_EQ(bar.sizeHint().height(), resting);
    EXPECT_TRUE(bar.styleSheet().contains("QScrollBar::add-page:horizontal { width: 0px; background: none; }"));
    kittest::leave(&bar);
    EXPECT_EQ(bar.sizeHint().height(), resting - 6);
    EXPECT_TRUE(bar.styleSheet().contains("QScrollBar::add-page:horizontal { height: 0px; background: none; }"));
}

TEST(CircleFrame, FillsItsColour) {
    CircleFrame dot;
    dot.resize(12, 12);
    dot.color = hex("#6FC371");
    EXPECT_EQ(pixel(&dot, 6, 6), hex("#6FC371"));
    // The corner of the square widget lies outside the circle and must stay transparent.
    EXPECT_EQ(pixel(&dot, 0, 0).alpha(), 0);
}

TEST(ClickableLabel, ReportsPressesAndRests) {
    QWidget page;
    ClickableLabel label(&page, Qt::Window);
    // Qt::Window would turn even a child into a top-level window, so this shows that the flag
    // passed in has no such effect.
    EXPECT_FALSE(label.isWindow());
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    QSignalSpy tip(&label, &ClickableLabel::showToolTip);
    // No release follows, so a press alone must emit, with either button: two presses, two
    // signals.
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mousePress(&label, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 2);

    // Sending the event directly avoids waiting for the tool tip delay.
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
    EXPECT_TRUE(QApplication::sendEvent(&label, &rest));
    EXPECT_EQ(tip.count(), 1);
}

TEST(DebugNames, EventTypesAndFocusReasons) {
    const std::pair<int, const char*> events[] = {
        {2, "MouseButtonPress"}, {7, ""}, {110, "ToolTip"}, {216, "ScreenChangeInternal"}, {1000, ""}};
    for (const auto& [type, name] : events) {
        QEvent event(static_cast<QEvent::Type>(type));
        EXPECT_EQ(getEventNameString(&event), name) << type;
    }
    // 0 and 7 share a name, and a value outside the known ones is printed with its number, as 9
    // shows.
    const std::pair<int, const char*> reasons[] = {
        {0, "OtherFocusReason"}, {1, "TabFocusReason"},         {7, "OtherFocusReason"},
        {8, "NoFocusReason"},    {9, "UnknownFocusReason (9)"},
    };
    for (const auto& [reason, name] : reasons) {
        EXPECT_EQ(getFocusReasonString(static_cast<Qt::FocusReason>(reason)), name) << reason;
    }
}

}  // namespace
