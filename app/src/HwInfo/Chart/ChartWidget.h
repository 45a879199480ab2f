// A dark scrolling line chart: one line per colour, x the line's running
// sample number, the last eleven samples shown. Hovering a point shows its
// value above it, rings it and widens its line.
//
// Points that scrolled out of the window are dropped, so a chart polled for
// months keeps a bounded number of points; what is shown stays the same.
// A new sample animates briefly, and only while the chart is seen; between
// samples nothing runs.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QWidget>

class QLabel;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    // How many sample steps the time axis shows.
    static constexpr int kWindow = 10;
    // Points a line keeps: the shown ones and one more to the left.
    static constexpr int kKeptPoints = kWindow + 2;
    // How long a new sample's animation runs. Every frame repaints the
    // chart; Qt's default of a second cost the page several percent of a
    // core on a small board for a sample every 3 s.
    static constexpr int kAnimationMs = 300;

    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Replaces all lines by one empty line per colour (colours distinct).
    void setSeries(const QList<QColor>& colors);
    // Appends the next sample to the line of `color`; no such line: nothing.
    void updateSeriesData(QColor color, double value);
    // The value axis's label format ("%d", "%.2f").
    void setAxisYFormat(const QString& format);
    void setUnitLabel(const QString& text);

public slots:
    void slotLineHover(QPointF point, bool state);
    void slotScatterHover(QPointF point, bool state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handleCircleHover(QColor& color, QPointF point, bool state);
    void removeAllSeries();
    void animateWhileVisible();

    QChartView* chartView_;
    QValueAxis* timeAxis_;
    QValueAxis* valueAxis_;
    QLabel* unitLabel_;
    QLabel* timeUnitLabel_;
    QLabel* hoverTip_;
    QLabel* rightTimeLabel_;
    QLabel* leftTimeLabel_;
    double valueTop_ = 100;
    int window_ = kWindow;
    QHash<int, QLineSeries*> lines_;
    QHash<int, QScatterSeries*> points_;
    QHash<int, QScatterSeries*> hoverRings_;
    QHash<int, QScatterSeries*> hoverDots_;
    // Samples each line has had (its next x).
    QHash<int, qint64> samples_;
};
