// The fan page on a virtual X screen at its size in the 1280 x 720 window,
// saved as a picture ($PAGE_SHOTS_DIR, else the working folder) and checked:
// the tab bar spans the table under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>

#include "FanControlCustomWidget.h"
#include "FanControlCustomWidgetForm.h"
#include "ManualClock.h"
#include "fake_fan_board.h"
#include "kit_test_support.h"
#include "page_shot.h"
#include "screen_checks.h"

namespace {

TEST(XvfbFanPage, TheTabBarSpansTheTable) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the virtual X server";
    ASSERT_TRUE(kittest::applyKitStyle(*qApp));
    FakeFanBoard board;
    ManualClock clock;
    auto facade = facadeOn(board);
    FanControlCustomWidget page(nullptr, facade.get());
    const QImage shot = kittest::showPageAndShoot(page, "fan_page.png");
    ASSERT_FALSE(shot.isNull());

    QTabWidget* tabs = page.form()->tabWidget;
    QTabBar* bar = tabs->tabBar();
    const QRect table(tabs->mapTo(&page, QPoint(0, 0)), tabs->size());
    const QRect last = bar->tabRect(bar->count() - 1).translated(bar->mapTo(&page, QPoint(0, 0)));
    const QRect first = bar->tabRect(0).translated(bar->mapTo(&page, QPoint(0, 0)));
    EXPECT_EQ(first.left(), table.left());
    EXPECT_EQ(last.right(), table.right());
    // On the screen: the tabs' ground reaches the table's right edge, where
    // the page's black showed before.
    EXPECT_TRUE(kittest::hasColour(shot, QRect(table.right() - 3, last.top() + 4, 3, 4), kittest::hex("#262626"), 4));
    EXPECT_FALSE(kittest::hasColour(shot, QRect(table.right() - 3, last.top() + 4, 3, 4), kittest::hex("#000000"), 4));
}

}  // namespace
