// The failover page's three views on a real X server (a virtual one) with
// the application's style sheet, saved as pictures and checked for what a
// person would see: the texts, the cards and the colours of lights and
// links. The pictures go to $FAILOVER_SHOTS_DIR (else the working folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "DiagramCards.h"
#include "FailoverCustomWidget.h"
#include "FailoverPariedLine.h"
#include "TeskToast.h"
#include "failover_test_support.h"

using failovertest::entry;
using failovertest::key;

namespace {

constexpr uint32_t kOwn = 0x0A000105, kPartner = 0x0A000106;

QString shotPath(const char* name) {
    const QString dir = qEnvironmentVariable("FAILOVER_SHOTS_DIR", ".");
    return dir + "/" + name;
}

struct Shot {
    failovertest::FakeSettings store;
    failovertest::Link link;
    QString ownKey = failovertest::setMachineId("failover-shot-board");
    FailoverCustomWidget page{&store, &link.manager, [] { return kOwn; }};

    Shot() {
        QFile style(":/style.qss");
        if (style.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        page.setAttribute(Qt::WA_StyledBackground);
        page.setStyleSheet("FailoverCustomWidget { background-color: #181818; }");
        page.resize(1280, 646);
        page.move(0, 0);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    QImage capture(const char* name) {
        QTest::qWait(50);
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(page.winId()).toImage();
        EXPECT_TRUE(image.save(shotPath(name))) << shotPath(name).toStdString();
        return image;
    }
    // Visible label texts of the page.
    QStringList texts() const {
        QStringList out;
        for (auto* label : page.findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) out << label->text();
        return out;
    }
    QColor at(const QImage& image, QWidget* w, QPoint local) const {
        const QPoint p = w->mapTo(&page, local);
        return image.pixelColor(p);
    }
};

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

// This device paired with a partner that has fallen silent, as the
// service reports it: the page turns to the display view.
void showPairWithASilentPartner(Shot& s) {
    s.store.state = 6;
    emit s.link.manager.notifyUpdateConfigToolState(8);
    emit s.link.manager.signalSetPairedInfo(
        {entry(key('f'), s.ownKey.toLatin1(), kPartner, 0), entry(s.ownKey.toLatin1(), key('f'), kOwn, 1)});
    emit s.link.manager.notifyUpdateConfigToolState(9);
    emit s.link.manager.notifyUpdateKYBState(6);
    emit s.link.manager.notifyUpdateConfigToolState(6);
    ASSERT_EQ(s.page.getStackedWidgetIndex(), 2);
}

}  // namespace

TEST(XvfbFailoverShots, SetupView) {
    Shot s;
    ASSERT_EQ(s.page.getStackedWidgetIndex(), 0);
    const QImage image = s.capture("failover_setup.png");
    const QStringList texts = s.texts();
    for (const char* t :
         {"Network Setup", "To Enable", "Router", "Host PC", "Configuration Tool", "Target KYBs", "TESK Korv Suite"})
        EXPECT_TRUE(texts.contains(t)) << t;
    EXPECT_TRUE(s.page.form()->setupdetailLabel->text().contains("Ensure Player Failover is enabled"));
    // The set-up area's ground.
    EXPECT_TRUE(near(s.at(image, s.page.form()->networkenviormentWidget, {5, 5}), QColor(0x26, 0x26, 0x26)));
}

// Right to left (-reverse) the set-up view is the mirror of left to right:
// the dark panel keeps its 40 px from the window's edge, now the left one,
// and starts at the right where the page frame keeps the sidebar's room.
TEST(XvfbFailoverShots, SetupViewRightToLeftKeepsItsRoomFromTheWindowsEdge) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        Shot s;
        s.page.setLayoutDirection(direction);
        QCoreApplication::sendPostedEvents();
        s.page.layout()->activate();
        const QImage image = s.capture(rtl ? "failover_setup_reverse.png" : "failover_setup_forward.png");
        QWidget* panel = s.page.form()->networkenviormentWidget;
        const QRect at(panel->mapTo(&s.page, QPoint(0, 0)), panel->size());
        const int windowSide = rtl ? at.left() : s.page.width() - 1 - at.right();
        const int frameSide = rtl ? s.page.width() - 1 - at.right() : at.left();
        EXPECT_EQ(windowSide, 40);
        EXPECT_EQ(frameSide, 0);
        // The pixels: the page's ground beside the window's edge, the panel's
        // within. The page alone is captured, without the window that paints
        // the ground under it: the ground is read above the panel, in the
        // page's top margin.
        const int y = at.top() + 20;
        const int outside = rtl ? 20 : s.page.width() - 20;
        const int inside = rtl ? 60 : s.page.width() - 60;
        const QColor ground = image.pixelColor(at.center().x(), at.top() - 10);
        EXPECT_FALSE(near(ground, QColor(0x26, 0x26, 0x26))) << ground.name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(outside, y), ground)) << image.pixelColor(outside, y).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(inside, y), QColor(0x26, 0x26, 0x26))) << image.pixelColor(inside, y).name().toStdString();
    }
}

TEST(XvfbFailoverShots, ConfigurationViewWithACablingMessage) {
    Shot s;
    emit s.link.manager.notifyUpdateConfigToolState(8);
    emit s.link.manager.notifyshowMessageForHDMIPortPopup(0);
    ASSERT_EQ(s.page.getStackedWidgetIndex(), 1);
    const QImage image = s.capture("failover_configuration.png");
    const QStringList texts = s.texts();
    for (const char* t : {"Connection Failed", "Connect HDMI1 Of KYB", "This System", "10.0.1.5"})
        EXPECT_TRUE(texts.contains(t)) << t;
    auto* light = s.page.configDeviceCard()->deviceInfo()->indicator();
    EXPECT_TRUE(near(s.at(image, light, {5, 5}), QColor(231, 91, 75)));
    EXPECT_TRUE(s.page.configDisplayCard()->isVisible());
}

TEST(XvfbFailoverShots, DisplayViewOfAPairWithASilentPartner) {
    Shot s;
    ASSERT_NO_FATAL_FAILURE(showPairWithASilentPartner(s));
    const QImage image = s.capture("failover_display.png");
    const QStringList texts = s.texts();
    for (const char* t : {"Primary", "Failover", "Standby", "Inactive", "LED Player Failover Status", "This System",
                          "10.0.1.5", "10.0.1.6"})
        EXPECT_TRUE(texts.contains(t)) << t;
    ASSERT_EQ(s.page.deviceCards().size(), 2);
    EXPECT_TRUE(near(s.at(image, s.page.deviceCards()[0]->deviceInfo()->indicator(), {5, 5}), QColor(250, 229, 125)));
    EXPECT_TRUE(near(s.at(image, s.page.deviceCards()[1]->deviceInfo()->indicator(), {5, 5}), QColor(231, 91, 75)));
    // This device's failover link, yellow, runs down at x 192 of the scene.
    auto* view = s.page.form()->scrollAreaWidgetContents->findChild<QGraphicsView*>();
    ASSERT_TRUE(view);
    const QPoint onLink = view->mapFromScene(QPointF(192, 20));
    EXPECT_TRUE(near(s.at(image, view->viewport(), onLink), QColor(250, 229, 125)));
}

// At the page's size in the 1280 x 720 window, a pair's diagram fits: no
// scroll bars. Squeezed below the diagram's size, the bars come back.
TEST(XvfbFailoverShots, DisplayViewScrollsOnlyWhenTheDiagramDoesNotFit) {
    Shot s;
    s.page.resize(1196, 604);
    ASSERT_NO_FATAL_FAILURE(showPairWithASilentPartner(s));
    QScrollArea* area = s.page.form()->scrollArea;
    s.capture("failover_display_fits.png");
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    // Every card lies inside the area's visible part.
    for (QWidget* card : s.page.deviceCards())
        EXPECT_TRUE(area->viewport()->rect().contains(QRect(card->mapTo(area->viewport(), QPoint()), card->size())));

    s.page.setMinimumSize(1, 1);  // below its layout's own minimum
    s.page.resize(640, 360);
    s.capture("failover_display_squeezed.png");
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
}

// The "Not saved" toast over the diagram, as the screen shows it: its own
// window (no compositor here, as on many boards), every pixel of it its
// text's ground or the text, no black strip at its right. Its text, longer
// than a line, wraps onto a second one.
TEST(XvfbFailoverShots, TheNotSavedToastOverTheDiagramIsWhole) {
    Shot s;
    ASSERT_NO_FATAL_FAILURE(showPairWithASilentPartner(s));
    QMetaObject::invokeMethod(&s.page, "showNotSent");
    TeskToast* toast = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        toast = s.page.findChild<TeskToast*>();
        return toast && toast->isVisible() && toast->windowOpacity() > 0.99;
    }, 5000));
    QTest::qWait(100);
    const QRect area(toast->mapToGlobal(QPoint(0, 0)), toast->size());
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_TRUE(image.save(shotPath("failover_not_saved_toast.png")));
    ASSERT_EQ(image.size(), toast->size());
    EXPECT_GT(toast->height(), 48);
    // Its right end, inside the rounded corners: the toast's ground (#5A140C)
    // or its border (#E75B4B), never black.
    int black = 0;
    for (int x = image.width() - 12; x < image.width(); ++x)
        for (int y = 6; y < image.height() - 6; ++y) black += image.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_EQ(black, 0);
    EXPECT_TRUE(near(image.pixelColor(image.width() - 6, image.height() / 2), QColor(0x5A, 0x14, 0x0C)));
}

