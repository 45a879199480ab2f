// The I2C page on a virtual X screen at its size in the 1280 x 720 window,
// saved as a picture ($PAGE_SHOTS_DIR, else the working folder) and checked:
// the buttons keep the pages' bottom margin and the byte count's hint sits
// level with the other hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "I2CControlCustomWidget.h"
#include "TeskButton.h"
#include "kit_test_support.h"
#include "recording_board.h"
#include "page_shot.h"
#include "screen_checks.h"

namespace {

QRect onPage(QWidget* page, QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

TEST(XvfbI2cPage, ButtonsKeepTheBottomMarginAndTheHintsSitLevel) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the virtual X server";
    ASSERT_TRUE(kittest::applyKitStyle(*qApp));
    RecordingBoard calls;
    I2CControlCustomWidget page(calls);
    const QImage shot = kittest::showPageAndShoot(page, "i2c_page.png");
    ASSERT_FALSE(shot.isNull());

    // The fan and power schedule pages leave 24 px under their buttons.
    for (const char* name : {"ClearBtn", "ApplyBtn"}) {
        auto* button = page.findChild<TeskButton*>(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(page.height() - onPage(&page, button).bottom() - 1, 24) << name;
    }
    // The Clear button's fill shows above the margin, the page's black in it.
    auto* clear = page.findChild<TeskButton*>("ClearBtn");
    const QRect clearRect = onPage(&page, clear);
    EXPECT_TRUE(kittest::hasColour(shot, QRect(clearRect.left() + 20, clearRect.center().y(), 20, 1),
                                   kittest::hex("#006CE1"), 8));
    EXPECT_FALSE(kittest::hasColour(shot, QRect(clearRect.left(), page.height() - 20, clearRect.width(), 20),
                                    kittest::hex("#006CE1"), 40));

    // The three hints' texts start at one height, their glyphs too.
    const int top = onPage(&page, page.findChild<QLabel*>("label_7")).top();
    for (const char* name : {"label_8", "byteCntHint"})
        EXPECT_EQ(onPage(&page, page.findChild<QLabel*>(name)).top(), top) << name;
    const auto firstInkRow = [&](QLabel* hint) {
        const QRect r = onPage(&page, hint);
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (kittest::hasColour(shot, QRect(r.left(), y, r.width(), 1), QColor(Qt::white), 100)) return y;
        return -1;
    };
    const int ink = firstInkRow(page.findChild<QLabel*>("label_7"));
    EXPECT_GT(ink, 0);
    EXPECT_EQ(firstInkRow(page.findChild<QLabel*>("label_8")), ink);
    EXPECT_EQ(firstInkRow(page.findChild<QLabel*>("byteCntHint")), ink);
}

}  // namespace
