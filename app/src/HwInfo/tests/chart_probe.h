// Looks into a ChartWidget's chart from outside: its axes and the four
// series of each colour (line, hover ring, hover dot, points).
#pragma once

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "ChartWidget.h"

struct ChartProbe {
    explicit ChartProbe(ChartWidget& widget) : chart(widget.findChild<QChartView*>()->chart()), widget(&widget) {}

    QValueAxis* timeAxis() const { return qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0)); }
    QValueAxis* valueAxis() const { return qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)); }
    int lines() const { return static_cast<int>(chart->series().size() / 4); }
    QLineSeries* line(int n) const { return qobject_cast<QLineSeries*>(chart->series().value(4 * n)); }
    QScatterSeries* ring(int n) const { return qobject_cast<QScatterSeries*>(chart->series().value(4 * n + 1)); }
    QScatterSeries* dot(int n) const { return qobject_cast<QScatterSeries*>(chart->series().value(4 * n + 2)); }
    QScatterSeries* points(int n) const { return qobject_cast<QScatterSeries*>(chart->series().value(4 * n + 3)); }
    // The hover tip, the only label inside the chart view.
    QLabel* tip() const { return widget->findChild<QChartView*>()->findChild<QLabel*>(); }

    QChart* chart;
    ChartWidget* widget;
};
