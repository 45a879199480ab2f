// Reads what the hardware information page shows: a tab's tiles, legend
// entries, filter text and chart.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>

#include "ChartWidget.h"
#include "CircleFrame.h"
#include "HwInfoCustomWidget.h"
#include "RealTimeFilterWidget.h"
#include "RealTimeInfoWidget.h"
#include "RealTimeLegendWidget.h"

// Keeps a bare pointer to the page, so the page must outlive the probe. Widgets are searched for
// by object name on each call, so a result shows the page as it is at that moment.
struct PageProbe {
    explicit PageProbe(HwInfoCustomWidget& page) : page(&page) {}

    // An index other than 0 or 1 gives "volt", so these lookups have no failure value for a wrong
    // tab.
    static const char* stem(int tab) { return tab == 0 ? "temp" : tab == 1 ? "fan" : "volt"; }

    template <typename W>
    QList<W*> inRow(const QString& layoutName) const {
        QList<W*> out;
        auto* row = page->findChild<QHBoxLayout*>(layoutName);
        // A row that is not found gives an empty list. A spacer item has a null widget, which
        // qobject_cast passes on as null, so it is skipped like a widget of another type.
        for (int i = 0; row && i < row->count(); ++i)
            if (auto* w = qobject_cast<W*>(row->itemAt(i)->widget())) out << w;
        return out;
    }
    QList<RealTimeInfoWidget*> tiles(int tab) const { return inRow<RealTimeInfoWidget>(QString(stem(tab)) + "HBox"); }
    QList<RealTimeLegendWidget*> legend(int tab) const {
        return inRow<RealTimeLegendWidget>(QString(stem(tab)) + "LegendHBox");
    }
    static QString name(QWidget* w) { return w->findChild<QLabel*>("name")->text(); }
    static QString value(RealTimeInfoWidget* w) { return w->findChild<QLabel*>("data")->text(); }
    static QString color(QWidget* w) { return w->findChild<CircleFrame*>("circle")->color.name(); }
    QStringList tileNames(int tab) const {
        QStringList out;
        for (auto* t : tiles(tab)) out << name(t);
        return out;
    }
    QStringList tileValues(int tab) const {
        QStringList out;
        for (auto* t : tiles(tab)) out << value(t);
        return out;
    }
    QStringList legendNames(int tab) const {
        QStringList out;
        for (auto* l : legend(tab)) out << name(l);
        return out;
    }
    QString filterText(int tab) const {
        // Indexed directly, so tab must be 0, 1 or 2; stem's fallback to the third tab does not
        // apply here.
        const char* names[] = {"temperatureFilter", "fanFilter", "voltFilter"};
        return page->findChild<RealTimeFilterWidget*>(names[tab])->displayText();
    }
    ChartWidget* chart(int tab) const { return page->findChild<ChartWidget*>(QString(stem(tab)) + "Chart"); }
    void showTab(int tab) const { page->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab); }

    HwInfoCustomWidget* page;
};
