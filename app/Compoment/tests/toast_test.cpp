#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "ManualClock.h"
#include "TeskToast.h"

namespace {

TeskToast* show(QWidget* parent) {
    TeskToast::showToast(":/resources/images/toast_success.png", "Saved", "background-color: #262626;", parent, 0, 0);
    return parent->findChild<TeskToast*>();
}

TEST(TeskToast, CentredAtSevenTenthsOfAWindow) {
    ManualClock clock;
    QWidget window(nullptr, Qt::FramelessWindowHint);  // its position is its inside's
    window.setGeometry(0, 0, 1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TeskToast* toast = show(&window);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->pos(), QPoint(214, 420));
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(TeskToast, ChildParentPositionCountsTwice) {
    ManualClock clock;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1200, 800);
    auto* page = new QWidget(&window);
    page->setGeometry(100, 50, 1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TeskToast* toast = show(page);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->pos(), QPoint(414, 520));
}

TEST(TeskToast, FadesInStaysFadesOutAndGoes) {
    ManualClock clock;
    QWidget window;
    window.resize(800, 600);
    QPointer<TeskToast> toast = show(&window);
    ASSERT_TRUE(toast);
    EXPECT_DOUBLE_EQ(toast->windowOpacity(), 0.0);
    clock.advance(250);
    EXPECT_NEAR(toast->windowOpacity(), 0.5, 0.01);
    clock.advance(250);
    EXPECT_DOUBLE_EQ(toast->windowOpacity(), 1.0);
    clock.advance(1500 + 1500);  // fade-out started at 2000
    EXPECT_GT(toast->windowOpacity(), 0.3);
    EXPECT_LT(toast->windowOpacity(), 0.7);
    clock.advance(1499);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(toast);
    clock.advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(toast);
}

TEST(TeskToast, ParentGoingFirstEndsEverything) {
    ManualClock clock;
    auto* window = new QWidget;
    window->resize(800, 600);
    show(window);
    clock.advance(1000);
    delete window;
    clock.advance(10000);  // the fade-out timer must not reach the toast
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(TeskToast, WithoutParentTheScreenStandsIn) {
    ManualClock clock;
    TeskToast::showToast(":/no/such/picture.png", "Saved", QString(), nullptr, 0, 0);
    TeskToast* toast = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TeskToast*>(w)) toast = t;
    ASSERT_NE(toast, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(toast->pos(), toastPosition(area.topLeft(), area.size(), 572, 0, 0));
    QPointer<TeskToast> alive = toast;
    clock.advance(5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST(TeskToast, PlacementArithmetic) {
    EXPECT_EQ(toastPosition({0, 0}, {1000, 600}, 572, 0, 0), QPoint(214, 420));
    EXPECT_EQ(toastPosition({10, 20}, {301, 99}, 572, 5, -3), QPoint(10 - 135 + 5, 20 + 69 - 3));
}

}  // namespace
