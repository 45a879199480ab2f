/*
 * Draws one scrolling line per colour on a Qt chart. setSeries builds four series for a colour
 * (line, hover ring, hover dot, invisible points) and files them in hashes under the same colour
 * key, which updateSeriesData and the hover slots look up. A new sample moves the time window,
 * extends the line and its invisible points, and drops the oldest. Hover signals from the
 * invisible points mark the point, show the tip and pass on to the line. The chart owns the
 * series, so the hashes must be emptied whenever the chart's series are removed.
 */
#include "ChartWidget.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
const QColor kBackground(38, 38, 38);
const QColor kAxisLabels("#CCCCCC");
const char* const kDimLabelStyle = "color: #909090; background-color: transparent;";
const char* const kTimeLabelStyle = "color: #CCCCCC; background-color: transparent;";

QScatterSeries* circles(qreal size, const QColor& border, const QColor& fill, const QColor& key) {
    auto* series = new QScatterSeries;
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(size);
    series->setPen(QPen(border));
    series->setBrush(fill);
    // The colour travels with the series, so slotScatterHover can find the matching line from the
    // sender alone.
    series->setProperty("key", key);
    return series;
}
}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    chartView_ = new QChartView(this);
    QChart* chart = chartView_->chart();
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(kBackground);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kAnimationMs);
    chart->setAcceptHoverEvents(true);
    chartView_->setRenderHint(QPainter::Antialiasing);
    // Every animation frame repaints the view. The chart's background fills
    // all of it, so the widgets behind need no painting first; and one
    // rectangle a frame spares clipping each fill to a region of many small
    // ones (every moving point adds its own), whose count follows the values.
    chartView_->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    chartView_->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);

    timeAxis_ = new QValueAxis;
    timeAxis_->setLabelFormat("%d");
    timeAxis_->setGridLineVisible(false);
    timeAxis_->setLabelsVisible(false);
    timeAxis_->setLabelsColor(kAxisLabels);
    timeAxis_->setTickType(QValueAxis::TicksDynamic);
    timeAxis_->setTickInterval(window_);
    timeAxis_->setTitleVisible(false);
    chart->addAxis(timeAxis_, Qt::AlignBottom);

    valueAxis_ = new QValueAxis;
    valueAxis_->setLabelFormat("%.2f");
    valueAxis_->setMax(valueTop_);
    valueAxis_->setGridLineVisible(false);
    valueAxis_->setLabelsVisible(true);
    valueAxis_->setLabelsColor(kAxisLabels);
    valueAxis_->setTitleVisible(false);
    chart->addAxis(valueAxis_, Qt::AlignLeft);

    // These labels sit outside the layout and are created after the chart view, so they stack
    // above it; resizeEvent places them.
    unitLabel_ = new QLabel(this);
    unitLabel_->setStyleSheet(kDimLabelStyle);
    timeUnitLabel_ = new QLabel("(S)", this);
    timeUnitLabel_->setStyleSheet(kDimLabelStyle);
    rightTimeLabel_ = new QLabel("0", this);
    rightTimeLabel_->setStyleSheet(kTimeLabelStyle);
    leftTimeLabel_ = new QLabel(QString::number(window_), this);
    leftTimeLabel_->setStyleSheet(kTimeLabelStyle);
    // A child of the chart view, so slotScatterHover can move it using chart positions.
    hoverTip_ = new QLabel(chartView_);
    hoverTip_->setStyleSheet(
        "color:#F5F5F5; background-color: #262626; border: 1px solid #CCCCCC; border-radius: 5%;");
    hoverTip_->setFixedSize(44, 24);
    hoverTip_->setAlignment(Qt::AlignCenter);
    hoverTip_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chartView_);
}

// The series go before the view that owns the chart.
ChartWidget::~ChartWidget() { removeAllSeries(); }

void ChartWidget::removeAllSeries() {
    QChart* chart = chartView_->chart();
    if (!chart->series().isEmpty()) {
        // Removed with series animations on, lines that had points removed
        // leave items behind that are drawn after their series are gone.
        const QChart::AnimationOptions animations = chart->animationOptions();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->removeAllSeries();
        chart->setAnimationOptions(animations);
    }
    // The chart has deleted the series by now, so these pointers must go too; clearing samples_
    // makes new lines start at x 0 again.
    lines_.clear();
    points_.clear();
    hoverRings_.clear();
    hoverDots_.clear();
    samples_.clear();
}

void ChartWidget::setSeries(const QList<QColor>& colors) {
    removeAllSeries();
    QChart* chart = chartView_->chart();
    for (const QColor& color : colors) {
        auto* line = new QLineSeries;
        line->setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        auto* points = circles(20, Qt::transparent, Qt::transparent, color);
        auto* ring = circles(20, QColor("#CCCCCC"), QColor(255, 255, 255), color);
        auto* dot = circles(14, QColor(0, 108, 225), QColor(0, 108, 225), color);
        // The invisible points are drawn last, on top, to catch the hover.
        for (QXYSeries* series : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(ring),
                                  static_cast<QXYSeries*>(dot), static_cast<QXYSeries*>(points)}) {
            // A series has to be in the chart before it can be attached to the chart's axes.
            chart->addSeries(series);
            series->attachAxis(timeAxis_);
            series->attachAxis(valueAxis_);
        }
        // rgb() drops the alpha, so two colours that differ just in transparency would share a
        // key.
        const int key = static_cast<int>(color.rgb());
        lines_.insert(key, line);
        points_.insert(key, points);
        hoverRings_.insert(key, ring);
        hoverDots_.insert(key, dot);
        samples_.insert(key, 0);
        connect(line, &QXYSeries::hovered, this, &ChartWidget::slotLineHover);
        connect(points, &QXYSeries::hovered, this, &ChartWidget::slotScatterHover);
    }
}

void ChartWidget::updateSeriesData(QColor color, double value) {
    const int key = static_cast<int>(color.rgb());
    QLineSeries* line = lines_.value(key);
    if (!line) return;
    animateWhileVisible();
    // The top jumps past the value by 10: with a top of 100, a 120 makes it 130, and values up to
    // 130 then fit without rescaling.
    if (value > valueTop_) {
        valueTop_ = value + 10;
        valueAxis_->setMax(valueTop_);
    }
    // n is the new point's x. Samples 0 to 10 fit the first range of 0 to 10; sample 11 moves it
    // to 1 to 11, so eleven samples stay in view.
    const qint64 n = samples_.value(key);
    if (n > window_) {
        timeAxis_->setRange(static_cast<qreal>(n - window_), static_cast<qreal>(n));
        timeAxis_->setTickInterval(static_cast<qreal>(n));
    } else if (n == 0) {
        timeAxis_->setRange(0, window_);
    }
    const QPointF point(static_cast<qreal>(n), value);
    QScatterSeries* points = points_.value(key);
    line->append(point);
    points->append(point);
    samples_[key] = n + 1;
    // Sample 12 makes thirteen points, one above the limit, so the point at x 0 goes while the
    // axis shows 2 to 12. Both series are trimmed alike to keep the hover targets on the line.
    if (line->count() > kKeptPoints) line->removePoints(0, line->count() - kKeptPoints);
    if (points->count() > kKeptPoints) points->removePoints(0, points->count() - kKeptPoints);
}

void ChartWidget::setAxisYFormat(const QString& format) { valueAxis_->setLabelFormat(format); }

void ChartWidget::setUnitLabel(const QString& text) { unitLabel_->setText(text); }

void ChartWidget::slotLineHover(QPointF, bool state) {
    // The sender is the line both for a real hover and for the signal handleCircleHover emits on
    // its behalf.
    auto* line = qobject_cast<QLineSeries*>(sender());
    if (!line) return;
    QPen pen = line->pen();
    pen.setWidth(state ? 3 : 1);
    line->setPen(pen);
}

void ChartWidget::slotScatterHover(QPointF point, bool state) {
    auto* series = qobject_cast<QScatterSeries*>(sender());
    if (!series) return;
    QColor color = series->property("key").value<QColor>();
    handleCircleHover(color, point, state);
    const QPointF position = chartView_->chart()->mapToPosition(point, series);
    hoverTip_->setText(QString("%1").arg(point.y()));
    // Centres the tip over the point and lifts it by one and a half heights: for a point at
    // 200,100 the 44 x 24 tip goes to 178,64, leaving 12 pixels between them.
    hoverTip_->move(static_cast<int>(position.x()) - hoverTip_->width() / 2,
                    static_cast<int>(position.y() - 1.5 * hoverTip_->height()));
    hoverTip_->setVisible(state);
}

void ChartWidget::handleCircleHover(QColor& color, QPointF point, bool state) {
    const int key = static_cast<int>(color.rgb());
    QLineSeries* line = lines_.value(key);
    if (!line) return;
    // Emitting the line's own signal runs slotLineHover, so a hovered point widens its line as
    // well.
    emit line->hovered(point, state);
    QScatterSeries* ring = hoverRings_.value(key);
    QScatterSeries* dot = hoverDots_.value(key);
    if (state) {
        // The 20-wide ring lies under the 14-wide dot, so the white shows as a rim.
        ring->append(point);
        dot->append(point);
    } else {
        ring->clear();
        dot->clear();
    }
}

// The page samples the board also while it is hidden: a chart nobody sees
// takes its points without running animation frames.
void ChartWidget::animateWhileVisible() {
    QChart* chart = chartView_->chart();
    // isVisible() is also false while a parent is hidden, so a chart on a background page counts
    // as unseen.
    const QChart::AnimationOptions wanted = isVisible() ? QChart::SeriesAnimations : QChart::NoAnimation;
    if (chart->animationOptions() != wanted) chart->setAnimationOptions(wanted);
}

void ChartWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    animateWhileVisible();
}

void ChartWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    animateWhileVisible();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 4, 4);
    painter.fillPath(path, kBackground);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Offsets from the right and bottom edges keep the time labels at the bottom as the size
    // changes: at 400 x 200 the right one goes to 382,180.
    unitLabel_->move(40, 0);
    rightTimeLabel_->move(w - 18, h - 20);
    leftTimeLabel_->move(50, h - 20);
    timeUnitLabel_->move(w - 18, h - 8);
}
