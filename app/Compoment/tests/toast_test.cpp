#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <utility>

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
    EXPECT_EQ(toast->pos(), toastPosition(area.topLeft(), area.size(), QSize(572, 48), 0, 0));
    QPointer<TeskToast> alive = toast;
    clock.advance(5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

// The refusals' style: room for the icon at the text's start.
const QString kRefusalStyle = "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px;";

// Whether the label shows all of its text: wrapped within its contents, or
// on one line that fits.
bool shownWhole(const QLabel& label) {
    const QRect inside = label.contentsRect();
    const QFontMetrics metrics(label.font());
    if (!label.wordWrap())
        return metrics.horizontalAdvance(label.text()) <= inside.width() && metrics.height() <= inside.height();
    return metrics.boundingRect(QRect(0, 0, inside.width(), 1 << 20), Qt::TextWordWrap, label.text()).height() <=
           inside.height();
}

// A refusal that names its cause and fix is read whole; a short one keeps
// the one-line toast.
TEST(TeskToast, ALongRefusalWrapsAndTheToastHoldsItWhole) {
    ManualClock clock;
    const struct {
        QString text;
        bool taller;
    } cases[] = {
        {"Saved", false},
        {"Not saved: the service is not running (not heard from for 5 s), so the failover setting was not sent.", true},
        {"Not savable: /usr/lib/Brivanta/apps/WatchDogTimer.data.xml belongs to root with mode 0644; this program runs "
         "as uid 65534. Run chown 65534 /usr/lib/Brivanta/apps/WatchDogTimer.data.xml, then start panelapp again.",
         true},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(1000, 200);
        const int anchorY = window.mapToGlobal(window.pos()).y();
        TeskToast::showToast(":/resources/images/toast_error.png", c.text, kRefusalStyle, &window, 0, 0);
        auto* toast = window.findChild<TeskToast*>();
        ASSERT_NE(toast, nullptr);
        const auto* label = toast->findChild<QLabel*>("Text");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(shownWhole(*label)) << c.text.toStdString();
        EXPECT_EQ(toast->height() > 48, c.taller) << toast->height();
        EXPECT_EQ(label->geometry(), toast->rect());
        EXPECT_EQ(toast->width(), 572);
        // Within its parent, however many lines.
        EXPECT_GE(toast->y(), anchorY);
        EXPECT_LE(toast->y() + toast->height(), anchorY + 200) << toast->height();
    }
}

// Right to left, the style's room for the icon is at the right end, and
// the icon with it: it covers none of the text.
TEST(TeskToast, RightToLeftTheIconStaysOutOfTheText) {
    ManualClock clock;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        QWidget window;
        window.resize(1000, 600);
        TeskToast::showToast(":/resources/images/toast_error.png", "Not saved: the service did not answer.",
                             kRefusalStyle, &window, 0, 0);
        auto* toast = window.findChild<TeskToast*>();
        ASSERT_NE(toast, nullptr);
        const auto* text = toast->findChild<QLabel*>("Text");
        const auto* icon = toast->findChild<QLabel*>("Icon");
        ASSERT_TRUE(text && icon);
        const QRect textArea(text->mapTo(toast, text->contentsRect().topLeft()), text->contentsRect().size());
        EXPECT_FALSE(icon->geometry().intersects(textArea)) << int(direction);
        EXPECT_TRUE(toast->rect().contains(icon->geometry())) << int(direction);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Where the text's ink runs, across the label's contents (the icon lies
// outside them): its first and last columns in the toast.
std::pair<int, int> inkColumns(TeskToast& toast) {
    const auto* text = toast.findChild<QLabel*>("Text");
    const QRect inside(text->mapTo(&toast, text->contentsRect().topLeft()), text->contentsRect().size());
    const QImage picture = toast.grab().toImage();
    int first = picture.width(), last = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixelColor(x, y).green() > 150) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Right to left the text starts beside the icon as far from the right
// border as it does from the left one left to right, on one line and
// wrapped.
TEST(TeskToast, RightToLeftTheTextStartsAsFarFromItsBorder) {
    ManualClock clock;
    const QString refusal = kRefusalStyle + " border: 1px solid #E75B4B; border-radius: 4px;";
    for (const QString& text : {QStringLiteral("Not saved: the service did not answer."),
                                QStringLiteral("Not saved: the service is not running (not heard from for 5 s), so "
                                               "the failover setting was not sent.")}) {
        int leading[2] = {};
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QGuiApplication::setLayoutDirection(direction);
            QWidget window;
            window.resize(1000, 600);
            TeskToast::showToast(":/resources/images/toast_error.png", text, refusal, &window, 0, 0);
            auto* toast = window.findChild<TeskToast*>();
            ASSERT_NE(toast, nullptr);
            const auto [first, last] = inkColumns(*toast);
            ASSERT_LE(first, last) << "no text drawn";
            leading[direction == Qt::RightToLeft] = direction == Qt::LeftToRight ? first : toast->width() - 1 - last;
        }
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        EXPECT_GE(leading[0], 50) << text.toStdString();
        // A glyph's side bearings differ by a pixel or two between its ends.
        EXPECT_NEAR(leading[1], leading[0], 3) << text.toStdString();
    }
}

// Two tabs of one window each show a refusal, each toast placed by its own
// tab (at different positions and sizes): the second stacks above the
// first, on the same x, whichever tab comes first; once the first has gone
// a toast takes its own place again.
TEST(TeskToast, ToastsOfTwoTabsStackInLine) {
    ManualClock clock;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1200, 700);
    auto* appTab = new QWidget(&window);
    appTab->setGeometry(0, 0, 1000, 600);
    auto* serverTab = new QWidget(&window);
    serverTab->setGeometry(12, 40, 976, 540);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& [first, second] : {std::pair{appTab, serverTab}, std::pair{serverTab, appTab}}) {
        TeskToast::showToast(":/resources/images/toast_error.png", "Not saved: one.", kRefusalStyle, first, 0, 0);
        clock.advance(1000);
        TeskToast::showToast(":/resources/images/toast_error.png", "Not saved: two.", kRefusalStyle, second, 0, 0);
        const auto* lower = first->findChild<TeskToast*>();
        const auto* upper = second->findChild<TeskToast*>();
        ASSERT_TRUE(lower && upper);
        EXPECT_FALSE(lower->geometry().intersects(upper->geometry())) << lower->y() << " " << upper->y();
        EXPECT_EQ(upper->x(), lower->x());
        EXPECT_EQ(upper->geometry().bottom() + 1 + kToastGap, lower->y());
        clock.advance(10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(window.findChild<TeskToast*>(), nullptr);
    }
    TeskToast::showToast(":/resources/images/toast_error.png", "Not saved: alone.", kRefusalStyle, appTab, 0, 0);
    EXPECT_EQ(appTab->findChild<TeskToast*>()->pos(), QPoint(214, 420));
}

TEST(TeskToast, StackingArithmetic) {
    const QSize line(572, 48);
    const struct {
        QList<QRect> shown;
        QPoint expected;
    } cases[] = {
        {{}, QPoint(214, 420)},                                           // alone: where it is wanted
        {{QRect(226, 458, 572, 48)}, QPoint(226, 458 - kToastGap - 48)},  // above another tab's
        {{QRect(214, 420, 572, 48), QRect(214, 364, 572, 48)}, QPoint(214, 364 - kToastGap - 48)},  // above the highest
        {{QRect(214, 300, 572, 141)}, QPoint(214, 300 - kToastGap - 48)},  // above a taller one
    };
    for (const auto& c : cases)
        EXPECT_EQ(stackedToastPosition(QPoint(214, 420), line, c.shown), c.expected) << c.shown.size();
}

TEST(TeskToast, PlacementArithmetic) {
    EXPECT_EQ(toastPosition({0, 0}, {1000, 600}, {572, 48}, 0, 0), QPoint(214, 420));
    EXPECT_EQ(toastPosition({10, 20}, {301, 99}, {572, 48}, 5, -3), QPoint(10 - 135 + 5, 20 + 69 - 3));
    // Taller than a line: where it fits, as a line would be; lifted to end at
    // the parent's bottom edge where it would run past it, never above the
    // parent's top.
    EXPECT_EQ(toastPosition({0, 0}, {1000, 800}, {572, 141}, 0, 0), QPoint(214, 560));
    EXPECT_EQ(toastPosition({0, 0}, {1000, 520}, {572, 200}, 0, 0), QPoint(214, 520 - 200));
    EXPECT_EQ(toastPosition({0, 100}, {1000, 120}, {572, 141}, 0, 0), QPoint(214, 100));
    EXPECT_EQ(toastPosition({10, 20}, {301, 99}, {572, 141}, 5, -3), QPoint(10 - 135 + 5, 20));
}

}  // namespace
