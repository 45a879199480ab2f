// The title bar: buttons act on the press, show hover and press colours,
// the options menu opens below the bar, and the always-show mark.
#include <gtest/gtest.h>

#include <QAction>
#include <QHoverEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "TitleButton.h"
#include "Titlebar.h"
#include "shell_test_support.h"

namespace {

TitleButton* button(Titlebar& bar, const char* name) { return bar.findChild<TitleButton*>(name); }

void hover(QWidget* w, QEvent::Type type) {
    QHoverEvent event(type, QPointF(2, 2), QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(w, &event);
}

// A fresh fixture for each test, so settings altered by one do not reach the next. The scope holds
// a pointer to the settings: declared after them, it is destroyed first.
struct TitlebarTest : ::testing::Test {
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope{&settings};
};

TEST_F(TitlebarTest, ButtonsSignalOnThePress) {
    Titlebar bar;
    // The three signals share one signature without arguments, so a member pointer lets one loop
    // cover them.
    struct Case {
        const char* name;
        void (Titlebar::*signal)();
    } cases[] = {{"closeBtn", &Titlebar::closeBtnClicked},
                 {"maxBtn", &Titlebar::maxBtnClicked},
                 {"minBtn", &Titlebar::minBtnClicked}};
    for (const Case& c : cases) {
        QSignalSpy spy(&bar, c.signal);
        TitleButton* b = button(bar, c.name);
        QTest::mousePress(b, Qt::LeftButton);
        // Counted before the release and again after it: the signal belongs to the press, and the
        // release only clears the colour.
        EXPECT_EQ(spy.size(), 1) << c.name;
        EXPECT_EQ(b->styleSheet(), "background-color: #0051A8;");
        QTest::mouseRelease(b, Qt::LeftButton);
        EXPECT_EQ(spy.size(), 1) << c.name;
        EXPECT_EQ(b->styleSheet(), "");
    }
}

TEST_F(TitlebarTest, HoverColours) {
    Titlebar bar;
    TitleButton* b = button(bar, "minBtn");
    QSignalSpy entered(b, &TitleButton::entered), leaved(b, &TitleButton::leaved);
    hover(b, QEvent::HoverEnter);
    EXPECT_EQ(b->styleSheet(), "background-color: #4D4D4D;");
    hover(b, QEvent::HoverLeave);
    EXPECT_EQ(b->styleSheet(), "");
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(leaved.size(), 1);
}

TEST_F(TitlebarTest, OptionsMenuOpensBelowTheBarAndClearsThePress) {
    Titlebar bar;
    bar.resize(600, 32);
    bar.show();
    TitleButton* options = button(bar, "optionBtn");
    // The button's left edge, one bar height (32) below its top, in screen coordinates.
    const QPoint expected = bar.mapToGlobal(options->geometry().topLeft()) + QPoint(0, bar.height());
    EXPECT_EQ(bar.menuPosition(), expected);
    QTest::mousePress(options, Qt::LeftButton);
    // Runs the event loop for up to two seconds, since the menu need not be open when the press
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.optionsMenu()->isVisible(); }, 2000));
    EXPECT_EQ(options->styleSheet(), "background-color: #0051A8;");
    // No release is sent to the button: hiding the menu is what clears the press colour.
    bar.optionsMenu()->hide();
    EXPECT_EQ(options->styleSheet(), "");
    QMenu* preferences = bar.optionsMenu()->actions().at(0)->menu();
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->title(), "Preferences");
    EXPECT_EQ(preferences->actions(), QList<QAction*>{bar.alwaysShowAction()});
}

TEST_F(TitlebarTest, AlwaysShowEmitsOnlyOnChange) {
    // Must be set before the bar is built, as the mark takes its first state from the stored
    // value.
    settings.advanced[0] = 0;
    Titlebar bar;
    QSignalSpy autoRun(&bar, &Titlebar::autoRunApp);
    EXPECT_FALSE(bar.alwaysShowAction()->isChecked());
    bar.setAlwayShow(true);
    // The repeated value is silent, so only one signal has come by now; the user's trigger then
    // unchecks the mark and gives the second, with false.
    bar.setAlwayShow(true);
    ASSERT_EQ(autoRun.size(), 1);
    EXPECT_TRUE(autoRun[0][0].toBool());
    bar.alwaysShowAction()->trigger();  // the user
    ASSERT_EQ(autoRun.size(), 2);
    EXPECT_FALSE(autoRun[1][0].toBool());
}

TEST_F(TitlebarTest, StoredShowAtStartChecksTheMark) {
    settings.advanced[0] = 1;
    Titlebar bar;
    EXPECT_TRUE(bar.alwaysShowAction()->isChecked());
    EXPECT_EQ(bar.alwaysShowAction()->text(), "Always show TESK Korv Suite on system restart");
    const QImage checked = bar.alwaysShowAction()->icon().pixmap(QSize(24, 24), QIcon::Normal, QIcon::On).toImage();
    // QImage's comparison also looks at the pixel format, so the picture is converted to the
    // icon's format first.
    EXPECT_EQ(checked, QPixmap(":/resources/images/pre_check.png").toImage().convertToFormat(checked.format()));
}

}  // namespace
