// The chart, the value tile, the legend entry and the filter button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "ClickableLabel.h"
#include "HwInfoCustomWidgetForm.h"
#include "RealTimeFilterWidget.h"
#include "RealTimeInfoWidget.h"
#include "RealTimeLegendWidget.h"
#include "chart_probe.h"

namespace {

const QColor kFirst(65, 203, 173);
const QColor kSecond(177, 127, 216);

TEST(ChartWidget, TheTimeAxisScrollsFromTheTwelfthSample) {
    ChartWidget widget;
    widget.setSeries({kFirst, kSecond});
    ChartProbe probe(widget);
    ASSERT_EQ(probe.lines(), 2);

    widget.updateSeriesData(kFirst, 1);
    EXPECT_EQ(probe.timeAxis()->min(), 0);
    EXPECT_EQ(probe.timeAxis()->max(), 10);
    EXPECT_EQ(probe.line(0)->at(0), QPointF(0, 1));
    EXPECT_EQ(probe.points(0)->at(0), QPointF(0, 1));
    EXPECT_EQ(probe.line(1)->count(), 0);
    for (int i = 1; i <= 10; ++i) widget.updateSeriesData(kFirst, i);
    EXPECT_EQ(probe.timeAxis()->min(), 0);
    EXPECT_EQ(probe.timeAxis()->max(), 10);
    widget.updateSeriesData(kFirst, 11);
    EXPECT_EQ(probe.timeAxis()->min(), 1);
    EXPECT_EQ(probe.timeAxis()->max(), 11);
    EXPECT_EQ(probe.line(0)->points().last(), QPointF(11, 11));
}

// Months of polling: the window shows the same last samples, the line
// keeps only a bounded number of points.
TEST(ChartWidget, AfterTenThousandSamplesTheWindowIsRightAndThePointsBounded) {
    ChartWidget widget;
    widget.setSeries({kFirst});
    ChartProbe probe(widget);
    for (int i = 0; i < 10000; ++i) widget.updateSeriesData(kFirst, i % 50);
    EXPECT_EQ(probe.timeAxis()->min(), 9989);
    EXPECT_EQ(probe.timeAxis()->max(), 9999);
    for (auto* series : {static_cast<QXYSeries*>(probe.line(0)), static_cast<QXYSeries*>(probe.points(0))}) {
        EXPECT_LE(series->count(), ChartWidget::kKeptPoints);
        int shown = 0;
        for (const QPointF& p : series->points()) {
            EXPECT_EQ(p.y(), static_cast<int>(p.x()) % 50);  // each point still at its sample number
            shown += p.x() >= 9989 && p.x() <= 9999;
        }
        EXPECT_EQ(shown, 11);
        EXPECT_EQ(series->points().last().x(), 9999);
    }
}

TEST(ChartWidget, TheValueAxisOnlyGrows) {
    ChartWidget widget;
    widget.setSeries({kFirst});
    ChartProbe probe(widget);
    EXPECT_EQ(probe.valueAxis()->max(), 100);
    widget.updateSeriesData(kFirst, 150);
    EXPECT_EQ(probe.valueAxis()->max(), 160);
    widget.updateSeriesData(kFirst, 120);
    EXPECT_EQ(probe.valueAxis()->max(), 160);
    widget.setSeries({kSecond});
    widget.updateSeriesData(kSecond, 120);
    EXPECT_EQ(probe.valueAxis()->max(), 160);
    EXPECT_EQ(probe.valueAxis()->min(), 0);
}

TEST(ChartWidget, AColourWithoutALineChangesNothing) {
    ChartWidget widget;
    widget.setSeries({kFirst});
    ChartProbe probe(widget);
    const qreal min = probe.timeAxis()->min(), max = probe.timeAxis()->max();
    widget.updateSeriesData(kSecond, 500);
    EXPECT_EQ(probe.valueAxis()->max(), 100);
    EXPECT_EQ(probe.timeAxis()->min(), min);
    EXPECT_EQ(probe.timeAxis()->max(), max);
    for (QAbstractSeries* s : probe.chart->series()) EXPECT_EQ(static_cast<QXYSeries*>(s)->count(), 0);
}

TEST(ChartWidget, HoveringAPointShowsItsValueRingsItAndWidensItsLine) {
    ChartWidget widget;
    widget.resize(800, 400);
    widget.setAxisYFormat("%.2f");
    widget.setSeries({kFirst, kSecond});
    widget.show();
    ChartProbe probe(widget);
    const QPointF point(0, static_cast<double>(12.048f));
    widget.updateSeriesData(kSecond, point.y());

    emit probe.points(1)->hovered(point, true);
    EXPECT_EQ(probe.tip()->text(), "12.048");
    EXPECT_TRUE(probe.tip()->isVisible());
    const QPointF at = probe.chart->mapToPosition(point, probe.points(1));
    EXPECT_EQ(probe.tip()->x(), static_cast<int>(at.x()) - 22);
    EXPECT_EQ(probe.tip()->y(), static_cast<int>(at.y() - 36));
    EXPECT_EQ(probe.ring(1)->points(), QList<QPointF>{point});
    EXPECT_EQ(probe.dot(1)->points(), QList<QPointF>{point});
    EXPECT_EQ(probe.line(1)->pen().width(), 3);
    EXPECT_EQ(probe.line(0)->pen().width(), 1);
    EXPECT_EQ(probe.ring(0)->count(), 0);

    emit probe.points(1)->hovered(point, false);
    EXPECT_FALSE(probe.tip()->isVisible());
    EXPECT_EQ(probe.ring(1)->count(), 0);
    EXPECT_EQ(probe.dot(1)->count(), 0);
    EXPECT_EQ(probe.line(1)->pen().width(), 1);
    EXPECT_EQ(probe.line(1)->pen().color(), kSecond);
}

// Tab rebuilds after the lines dropped points, with another tab's chart
// drawn in between (the page keeps one per tab): the removed lines' items
// are never drawn after their series are gone.
TEST(ChartWidget, RebuildsAfterDroppedPointsAreDrawnSafely) {
    const QList<QColor> colors = {kFirst, kSecond, QColor(122, 218, 47), QColor(104, 149, 236), QColor(200, 90, 60)};
    ChartWidget other, widget;
    long n = 0;
    auto round = [&](ChartWidget& w, bool draw) {
        for (int line = 0; line < colors.size(); ++line) w.updateSeriesData(colors[line], 20 + (n + 7 * line) % 60);
        ++n;
        QApplication::processEvents();
        if (draw) (void)w.grab();
    };
    for (ChartWidget* w : {&other, &widget}) {
        w->resize(1200, 400);
        w->show();
        w->setSeries(colors);
    }
    for (int i = 0; i < 20; ++i) round(other, i >= 10);
    for (int rebuild = 0; rebuild < 12; ++rebuild) {
        widget.setSeries(colors);
        for (int i = 0; i < 15; ++i) round(widget, i >= 10);
        for (int i = 0; i < 5; ++i) round(other, true);
    }
    ChartProbe probe(widget);
    EXPECT_EQ(probe.lines(), 5);
    EXPECT_EQ(probe.line(4)->count(), ChartWidget::kKeptPoints);
}

// What a sample costs: on a shown chart it animates, then the scene rests
// until the next sample; a chart nobody sees (hidden tab, page or window)
// takes its sample without animation frames.
TEST(ChartWidget, ASampleAnimatesOnlyWhereSeenAndNothingRunsBetweenSamples) {
    const QList<QColor> colors = {kFirst, kSecond, QColor(122, 218, 47)};
    for (bool shown : {true, false}) {
        ChartWidget widget;
        widget.resize(1200, 400);
        widget.setSeries(colors);
        widget.show();
        ChartProbe probe(widget);
        int changes = 0;
        QObject::connect(probe.chart->scene(), &QGraphicsScene::changed, [&] { ++changes; });
        // Events handled for `ms` (bounded); returns the turns taken.
        auto run = [](int ms) {
            int turns = 0;
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < ms) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                ++turns;
            }
            return turns;
        };
        auto sample = [&](int n) {
            for (int line = 0; line < colors.size(); ++line)
                widget.updateSeriesData(colors[line], 20 + (n + 7 * line) % 60);
        };
        for (int n = 0; n < 12; ++n) sample(n);
        if (!shown) widget.hide();
        const int animationMs = probe.chart->animationDuration();
        // Events handled until the scene has not changed for an animation's
        // length (a busy machine stretches the frames), at most 30 s.
        auto settle = [&] {
            QElapsedTimer total, quiet;
            total.start();
            quiet.start();
            int seen = changes;
            while (total.elapsed() < 30000) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                if (changes != seen) {
                    seen = changes;
                    quiet.restart();
                } else if (quiet.elapsed() >= animationMs + 300) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(settle()) << shown;

        changes = 0;
        const int restTurns = run(600);
        EXPECT_GT(restTurns, 5) << shown;
        EXPECT_EQ(changes, 0) << shown << ": between samples";

        // Placing the points changes the scene in the turns right after the
        // sample; animation frames come later, on the animation's timer.
        sample(12);
        for (int turn = 0; turn < 10; ++turn) QApplication::processEvents();
        changes = 0;
        ASSERT_TRUE(settle()) << shown;
        if (shown)
            EXPECT_GT(changes, 3) << "the new sample animates";
        else
            EXPECT_EQ(changes, 0) << "hidden: the sample is placed, not animated";
        changes = 0;
        run(600);
        EXPECT_EQ(changes, 0) << shown << ": after the sample's animation";
    }
}

// Paint events a widget gets, and the rectangles of each one's region.
struct PaintLog : QObject {
    std::vector<int> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->region().rectCount());
        return false;
    }
};

// A sample's animation frames repaint the chart's view alone, one rectangle
// each: neither the widgets behind it (the page with its style sheet, the
// chart's rounded frame) nor a region of many pieces that every fill is
// clipped to. What the page shows stays the same as with them painted.
TEST(ChartWidget, AnimationFramesRepaintTheViewAloneInOneRectangle) {
    const QList<QColor> colors = {kFirst, kSecond, QColor(122, 218, 47), QColor(104, 149, 236), QColor(200, 90, 60)};
    QWidget page;
    page.setStyleSheet("background-color: #1e1e1e;");
    page.resize(1300, 500);
    auto* widget = new ChartWidget(&page);
    widget->setGeometry(20, 20, 1200, 400);
    widget->setSeries(colors);
    page.show();
    auto* view = widget->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    auto sample = [&](int n) {
        for (int line = 0; line < colors.size(); ++line)
            widget->updateSeriesData(colors[line], 20 + (n + 7 * line) % 60);
    };
    // Events for `ms` on a timer (the frames come on the animation's own).
    auto run = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (int n = 0; n < 12; ++n) sample(n);  // scrolling, past the first window
    run(800);

    PaintLog onView, onWidget, onPage;
    view->viewport()->installEventFilter(&onView);
    widget->installEventFilter(&onWidget);
    page.installEventFilter(&onPage);
    for (int n = 12; n < 15; ++n) {
        sample(n);
        run(view->chart()->animationDuration() + 300);
    }
    EXPECT_GE(onView.rects.size(), 3u) << "the samples animate";
    EXPECT_EQ(onPage.rects.size(), 0u);
    EXPECT_EQ(onWidget.rects.size(), 0u);
    for (int rects : onView.rects) EXPECT_EQ(rects, 1);

    // The same page with the view painted over its parents as before.
    const QImage now = page.grab().toImage();
    view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    EXPECT_EQ(page.grab().toImage(), now);
}

TEST(RealTimeInfoWidget, ShowsWholeNumbersAndSixSignificantDigits) {
    RealTimeInfoWidget tile(kFirst, "CPU", "℃");
    EXPECT_EQ(tile.size(), QSize(215, 88));
    auto* data = tile.findChild<QLabel*>("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->styleSheet(), "color: rgb(65,203,173);  font-size: 32px;");
    EXPECT_EQ(tile.findChild<QLabel*>("name")->text(), "CPU");
    EXPECT_EQ(tile.findChild<QLabel*>("unit")->text(), "℃");
    tile.setData(-3);
    EXPECT_EQ(data->text(), "-3");
    tile.setData(static_cast<double>(12.048f));
    EXPECT_EQ(data->text(), "12.048");
    tile.setData(static_cast<double>(3.3f));
    EXPECT_EQ(data->text(), "3.3");
}

// In steps of ten characters, and never so narrow that the name is cut,
// at whatever font the entry has.
TEST(RealTimeLegendWidget, WidensInStepsOfTenCharactersAndShowsTheWholeName) {
    struct Case {
        QString name;
        int steps;  // the width by steps of ten characters
    };
    for (const Case& c : {Case{"iiiiiiiii", 95}, Case{"iiiiiiiiii", 125}, Case{"iiiiiiiiiiiiiiiiiii", 125},
                          Case{"iiiiiiiiiiiiiiiiiiii", 155}, Case{"CPU", 95}, Case{"EC internal sensor", 125},
                          Case{"WWWWWWWWW", 95}, Case{"WWWWWWWWWWWWWWWWWWWW", 155}}) {
        for (int pixels : {11, 13, 20}) {
            // The font comes after the entry is made, as from a page it is put on.
            QWidget row;
            auto* entry = new RealTimeLegendWidget(kFirst, c.name, &row);
            QFont font = row.font();
            font.setPixelSize(pixels);
            row.setFont(font);
            row.show();
            const auto* name = entry->findChild<QLabel*>("name");
            const int text = name->fontMetrics().horizontalAdvance(c.name);
            const std::string what = c.name.toStdString() + " at " + std::to_string(pixels) + " px";
            EXPECT_EQ(entry->height(), 16) << what;
            EXPECT_GE(entry->width(), c.steps) << what;
            EXPECT_GE(name->width(), text) << what << ": the name is cut";
            // Wider than the steps only where the name needs it.
            if (entry->width() > c.steps) {
                EXPECT_LT(name->width(), text + 12) << what;
            }
        }
    }
}

// The columns of `image` holding `pick`'s pixels: [first, last], or {-1, -1}.
std::pair<int, int> columnsOf(const QImage& image, const std::function<bool(QColor)>& pick) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (pick(image.pixelColor(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

bool isText(QColor c) {
    return c.red() > 120 && std::abs(c.red() - c.green()) < 12 && std::abs(c.red() - c.blue()) < 12;
}

// Right to left (-reverse) a legend entry's name sits beside its dot, as
// left to right: a name's Latin text keeps to its label's left, so a label
// wider than the name put the dot after the name, far from it.
TEST(RealTimeLegendWidget, TheNameSitsBesideItsDotInEitherDirection) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QWidget row;
        row.setLayoutDirection(direction);
        row.setStyleSheet("background-color: #181818;");
        auto* entry = new RealTimeLegendWidget(kFirst, "CPU", &row);  // 95 px: far more than the name
        row.show();
        const QImage image = entry->grab().toImage();
        const auto dot = columnsOf(image, [](QColor c) {
            return std::abs(c.red() - kFirst.red()) < 20 && std::abs(c.green() - kFirst.green()) < 20 &&
                   std::abs(c.blue() - kFirst.blue()) < 20;
        });
        const auto text = columnsOf(image, isText);
        ASSERT_GE(dot.first, 0);
        ASSERT_GE(text.first, 0);
        EXPECT_EQ(rtl ? text.second < dot.first : text.first > dot.second, true);
        EXPECT_LE(rtl ? dot.first - text.second : text.first - dot.second, 12);
    }
}

// Right to left the tab's title "Real-time data" keeps to the right edge,
// clear of the filter on the left (it ran into "Filter (5/5)").
TEST(HwInfoTitleRow, TheTitleKeepsToItsEdgeInEitherDirection) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        QWidget form;
        form.setLayoutDirection(direction);
        form.setStyleSheet("background-color: #181818; color: #F5F5F5;");
        Ui_HwInfoCustomWidget ui;
        ui.setupUi(&form);
        form.resize(1000, 600);
        form.show();
        QWidget* title = ui.tempLabel->parentWidget();
        title->layout()->activate();
        const QImage image = title->grab().toImage();
        const auto text = columnsOf(image.copy(ui.tempLabel->geometry()), isText);
        ASSERT_GE(text.first, 0);
        const int left = ui.tempLabel->x() + text.first, right = ui.tempLabel->x() + text.second;
        if (rtl) {
            EXPECT_GE(right, title->width() - 12);
        } else {
            EXPECT_LE(left, 12);
        }
    }
}

TEST(RealTimeFilterWidget, OnlyTheIconClicksAndHoverChangesTheOutline) {
    RealTimeFilterWidget filter;
    QSignalSpy clicks(&filter, &RealTimeFilterWidget::FilterClicked);
    filter.UpdateDisplayText("Filter (5/8)");
    EXPECT_EQ(filter.findChild<QLabel*>("label")->text(), "Filter (5/8)");
    emit filter.findChild<ClickableLabel*>("icon")->clicked();
    EXPECT_EQ(clicks.count(), 1);

    QEvent enter(QEvent::HoverEnter), leave(QEvent::HoverLeave);
    QApplication::sendEvent(&filter, &enter);
    EXPECT_TRUE(filter.hovered());
    QApplication::sendEvent(&filter, &leave);
    EXPECT_FALSE(filter.hovered());
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace

