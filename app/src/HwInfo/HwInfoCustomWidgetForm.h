// The hardware information page's form: three tabs (temperature, fan
// speed, voltage), each with a title row holding its filter button, a row
// of value tiles, the chart and a legend row.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "ChartWidget.h"
#include "RealTimeFilterWidget.h"

// Holds the pointers the page works with. They have no value until setupUi has run, so that call
// must come before any use. The widgets and layouts belong to their Qt parents, and deleting this
// object leaves them alone.
class Ui_HwInfoCustomWidget {
public:
    QVBoxLayout* verticalLayout;
    QTabWidget* tabWidget;
    QWidget* tempTab;
    QWidget* tempTitleWidget;
    QLabel* tempLabel;
    RealTimeFilterWidget* temperatureFilter;
    QHBoxLayout* tempHBox;
    QHBoxLayout* tempChartHBox;
    ChartWidget* tempChart;
    QWidget* tempbottom;
    QHBoxLayout* tempLegendHBox;
    QWidget* fanTab;
    QWidget* fanTitleWidget;
    QLabel* fanLabel;
    RealTimeFilterWidget* fanFilter;
    QHBoxLayout* fanHBox;
    QHBoxLayout* fanChartHBox;
    ChartWidget* fanChart;
    QWidget* fanbottom;
    QHBoxLayout* fanLegendHBox;
    QWidget* voltTab;
    QWidget* voltTitleWidget;
    QLabel* voltLabel;
    RealTimeFilterWidget* voltFilter;
    QHBoxLayout* voltHBox;
    QHBoxLayout* voltChartHBox;
    ChartWidget* voltChart;
    QWidget* voltbottom;
    QHBoxLayout* voltLegendHBox;

    void setupUi(QWidget* form) {
        form->setObjectName("HwInfoCustomWidget");
        form->resize(1280, 688);
        form->setWindowTitle("Form");
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(0);
        // These margins suit left to right; the page sets them again for its own direction right
        // after setupUi.
        verticalLayout->setContentsMargins(0, 32, 40, 0);
        tabWidget = new QTabWidget(form);
        tabWidget->setObjectName("tabWidget");
        verticalLayout->addWidget(tabWidget);

        // addTab appends to tabWidget, so the order of the three calls fixes the indexes:
        // temperature 0, fan 1, voltage 2. The page picks lists, units and conversions by these
        // numbers, so a tab moved here must move there too.
        Tab temp = addTab("temp", "temperatureFilter", "Temperature");
        tempTab = temp.tab;
        tempTitleWidget = temp.title;
        tempLabel = temp.label;
        temperatureFilter = temp.filter;
        tempHBox = temp.tiles;
        tempChartHBox = temp.chartBox;
        tempChart = temp.chart;
        tempbottom = temp.bottom;
        tempLegendHBox = temp.legend;
        Tab fan = addTab("fan", "fanFilter", "Fan Speed");
        fanTab = fan.tab;
        fanTitleWidget = fan.title;
        fanLabel = fan.label;
        fanFilter = fan.filter;
        fanHBox = fan.tiles;
        fanChartHBox = fan.chartBox;
        fanChart = fan.chart;
        fanbottom = fan.bottom;
        fanLegendHBox = fan.legend;
        Tab volt = addTab("volt", "voltFilter", "Voltage");
        voltTab = volt.tab;
        voltTitleWidget = volt.title;
        voltLabel = volt.label;
        voltFilter = volt.filter;
        voltHBox = volt.tiles;
        voltChartHBox = volt.chartBox;
        voltChart = volt.chart;
        voltbottom = volt.bottom;
        voltLegendHBox = volt.legend;
        // Nobody listens to currentChanged yet at this point, so the page has to fill the first
        // tab itself.
        tabWidget->setCurrentIndex(0);
    }

private:
    // Carries one tab's pointers from addTab to setupUi, which copies them into the public
    // members. It owns nothing.
    struct Tab {
        QWidget* tab;
        QWidget* title;
        QLabel* label;
        RealTimeFilterWidget* filter;
        QHBoxLayout* tiles;
        QHBoxLayout* chartBox;
        ChartWidget* chart;
        QWidget* bottom;
        QHBoxLayout* legend;
    };

    // Builds a tab from top to bottom: title row, tiles, chart, legend. The stem starts the object
    // names, so "temp" gives "tempTab", "tempHBox" and "tempLegendHBox". The filter's name is
    // passed whole because "temperatureFilter" does not follow that pattern. Style sheet selectors
    // and findChild go by these names, so renaming a stem can break such lookups.
    Tab addTab(const QString& stem, const char* filterName, const QString& text) {
        Tab t;
        t.tab = new QWidget;
        t.tab->setObjectName(stem + "Tab");
        auto* layout = new QVBoxLayout(t.tab);
        layout->setSpacing(20);
        layout->setContentsMargins(0, 20, 0, 0);

        t.title = new QWidget(t.tab);
        t.title->setObjectName(stem + "TitleWidget");
        // 36 is also the filter button's minimum height, so the row has room for it.
        t.title->setMinimumHeight(36);
        auto* titleRow = new QHBoxLayout(t.title);
        titleRow->setSpacing(0);
        titleRow->setContentsMargins(0, 0, 0, 0);
        t.label = new QLabel("Real-time data", t.title);
        t.label->setObjectName(stem + "Label");
        t.filter = new RealTimeFilterWidget(t.title);
        t.filter->setObjectName(filterName);
        // The room between the title and the filter, so right to left the
        // title keeps to the right edge (its Latin text keeps to the label's
        // left) instead of running into the filter.
        titleRow->addWidget(t.label);
        titleRow->addStretch(1);
        titleRow->addWidget(t.filter);
        layout->addWidget(t.title);

        t.tiles = new QHBoxLayout;
        t.tiles->setObjectName(stem + "HBox");
        // The row starts empty and without gaps; the page adds the tiles and sets a spacing of 20
        // whenever it opens the tab.
        t.tiles->setSpacing(0);
        layout->addLayout(t.tiles);

        t.chartBox = new QHBoxLayout;
        t.chartBox->setObjectName(stem + "ChartHBox");
        t.chart = new ChartWidget(t.tab);
        t.chart->setObjectName(stem + "Chart");
        // Expanding in both directions lets the chart take the height that the title, tile and
        // legend rows leave over.
        t.chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        t.chartBox->addWidget(t.chart);
        layout->addLayout(t.chartBox);

        t.bottom = new QWidget(t.tab);
        t.bottom->setObjectName(stem + "bottom");
        // 16 is the fixed height of a legend entry, so the row keeps its height while it is empty,
        // as when no sensor is shown.
        t.bottom->setMinimumHeight(16);
        t.legend = new QHBoxLayout(t.bottom);
        t.legend->setObjectName(stem + "LegendHBox");
        t.legend->setSpacing(0);
        t.legend->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(t.bottom);

        // The tab was made without a parent; here the tab widget takes ownership of it and
        // everything inside.
        tabWidget->addTab(t.tab, text);
        return t;
    }
};
