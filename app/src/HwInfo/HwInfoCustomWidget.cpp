/*
 * Fills the sensor page and keeps it up to date. The constructor asks the facade for each tab's
 * sensors, stores them in supportLists_ and opens the first tab. slotTabChanged builds tiles,
 * legend and chart lines from the tab's list and starts the timer; slotTimeout then reads each
 * shown sensor and passes the value to its tile and line. A choice in the filter dialog rewrites
 * the shown flags and goes through slotTabChanged again. Tiles and lines are matched to sensors by
 * position, so currentTiles_ must always belong to the open tab.
 */
#include "HwInfoCustomWidget.h"

#include <QEvent>
#include <QLayoutItem>
#include <QSpacerItem>
#include <cstring>

#include "HwInfoCustomWidgetForm.h"
#include "HwInfoFilterDiaglog.h"
#include "RealTimeInfoWidget.h"
#include "RealTimeLegendWidget.h"
#include "TeskApiController.h"

using teskapi::TeskApiController;

namespace {

// The values are tab indexes and must follow the order in which the form adds its tabs; they also
// index supportLists_ and the table in kind().
enum Tab { kTemperature = 0, kFan = 1, kVoltage = 2 };

// What differs between the tabs: the facade calls that list the groups and map a group to an id,
// the units, and the number format of the chart's axis. Being member pointers, the calls need the
// facade object at the point of use.
struct TabKind {
    uint32_t (TeskApiController::*list)(char*, char*, unsigned int*, unsigned int*);
    bool (TeskApiController::*groupToId)(int, unsigned int&) const;
    const char* tileUnit;
    const char* chartUnit;
    const char* axisFormat;
};

// The index is not checked here, so callers pass a valid tab. The rows stand in the order of Tab.
const TabKind& kind(int tab) {
    static const TabKind kinds[] = {
        {&TeskApiController::GetSupportedTemperatureGroup, &TeskApiController::TransTemperatureGroupIdToEapiId,
         "℃", "(℃)", "%d"},
        {&TeskApiController::GetSupportedFanSpeedGroup, &TeskApiController::TransFanSpeedGroupIdToEapiId, "RPM",
         "(RPM)", "%d"},
        {&TeskApiController::GetSupportedVoltageGroup, &TeskApiController::TransVoltageGroupIdToEapiId, "V", "(V)",
         "%.2f"},
    };
    return kinds[tab];
}

constexpr unsigned int kListBuffer = 200;

}  // namespace

HwInfoCustomWidget::HwInfoCustomWidget(QWidget* parent) : HwInfoCustomWidget(parent, kPollIntervalMs) {}

void HwInfoCustomWidget::placeSideMargins() {
    const bool rtl = isRightToLeft();
    // Left to right this gives 40 on the right, right to left 40 on the left; the top stays at 32.
    ui_->verticalLayout->setContentsMargins(rtl ? 40 : 0, 32, rtl ? 0 : 40, 0);
}

void HwInfoCustomWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) placeSideMargins();
}

HwInfoCustomWidget::HwInfoCustomWidget(QWidget* parent, int pollIntervalMs)
    : QWidget(parent), ui_(new Ui_HwInfoCustomWidget), facade_(TeskApiController::getInst()), interval_(pollIntervalMs) {
    ui_->setupUi(this);
    placeSideMargins();

    filterDialog_ = new HwInfoFilterDiaglog(this);
    filterDialog_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    filterDialog_->setWindowModality(Qt::WindowModal);
    filterDialog_->hide();

    // Every tab needs its empty entry first, because initSupportItemsFromDevice assigns by index
    // and does not append.
    for (int tab = 0; tab < ui_->tabWidget->count(); ++tab) supportLists_.append(hwinfo::SupportItems{});
    for (int tab = 0; tab < ui_->tabWidget->count(); ++tab) initSupportItemsFromDevice(tab);

    connect(ui_->tabWidget, &QTabWidget::currentChanged, this, &HwInfoCustomWidget::slotTabChanged);
    for (RealTimeFilterWidget* filter : {ui_->temperatureFilter, ui_->fanFilter, ui_->voltFilter})
        connect(filter, &RealTimeFilterWidget::FilterClicked, this, &HwInfoCustomWidget::showFilterDialog);
    connect(filterDialog_, &HwInfoFilterDiaglog::notifySelectItem, this, &HwInfoCustomWidget::slotSupportItemUpdated);
    connect(&pollTimer_, &QTimer::timeout, this, &HwInfoCustomWidget::slotTimeout);
    pollTimer_.setInterval(interval_);
    ui_->tabWidget->setCurrentIndex(kTemperature);
    // The form already stands on index 0, so setCurrentIndex emits no currentChanged. This direct
    // call builds the first tab and starts the polling.
    slotTabChanged(kTemperature);
}

// The tiles and legend entries go while ui_ can still lead to their layouts. Deleting ui_ frees
// the struct of pointers only; the widgets in it are children of the page and go with it.
HwInfoCustomWidget::~HwInfoCustomWidget() {
    pollTimer_.stop();
    for (int tab = 0; tab < supportLists_.size(); ++tab) clearRealtimeWidgetsInLayout(tab);
    filterDialog_->close();
    delete ui_;
}

namespace {
ChartWidget* chartOf(Ui_HwInfoCustomWidget* ui, int tab) {
    return tab == kTemperature ? ui->tempChart : tab == kFan ? ui->fanChart : ui->voltChart;
}
QHBoxLayout* tilesOf(Ui_HwInfoCustomWidget* ui, int tab) {
    return tab == kTemperature ? ui->tempHBox : tab == kFan ? ui->fanHBox : ui->voltHBox;
}
QHBoxLayout* legendOf(Ui_HwInfoCustomWidget* ui, int tab) {
    return tab == kTemperature ? ui->tempLegendHBox : tab == kFan ? ui->fanLegendHBox : ui->voltLegendHBox;
}
RealTimeFilterWidget* filterOf(Ui_HwInfoCustomWidget* ui, int tab) {
    return tab == kTemperature ? ui->temperatureFilter : tab == kFan ? ui->fanFilter : ui->voltFilter;
}
// takeAt returns null once the layout is empty, which ends the loop. A spacer has no widget, and
// deleting null does nothing, so tiles and spacers take the same path.
void emptyLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}
}  // namespace

void HwInfoCustomWidget::initSupportItemsFromDevice(int tab) {
    const TabKind& k = kind(tab);
    char ids[kListBuffer] = {};
    char names[kListBuffer] = {};
    unsigned int idLength = kListBuffer;
    unsigned int nameLength = kListBuffer;
    // The two lengths go in as the buffer size and come back through the pointers; idLength is
    // tested below.
    const uint32_t status = (facade_->*k.list)(ids, names, &idLength, &nameLength);
    if (tab != kVoltage || status == 0) chartOf(ui_, tab)->setAxisYFormat(k.axisFormat);

    hwinfo::SupportSearch found;
    // After a failed call, or a temperature list of length 0, found stays empty and the filter
    // reads "Filter (0/0)".
    if (status == 0 && !(tab == kTemperature && idLength == 0)) {
        // Up to the terminating zero, and never past the buffer.
        const QByteArray list(ids, static_cast<int>(qstrnlen(ids, kListBuffer)));
        found = hwinfo::searchSupport(
            list, [&](int group, unsigned int& id) { return (facade_->*k.groupToId)(group, id); },
            [&](unsigned int id, QString& name) { return facade_->TransEApiIdToStr(id, name); }, maximum_);
    }
    supportLists_[tab] = found.items;
    updateFilterDisplayText(tab, found.shown, found.total);
}

void HwInfoCustomWidget::updateFilterDisplayText(int tab, int shown, int total) {
    filterOf(ui_, tab)->UpdateDisplayText(hwinfo::filterText(shown, total));
}

QColor HwInfoCustomWidget::getColorByLineId(int line) const { return hwinfo::colorByLineId(line); }

void HwInfoCustomWidget::clearRealtimeWidgetsInLayout(int tab) {
    emptyLayout(tilesOf(ui_, tab));
    // The list holds plain pointers to tiles and must not outlive them. On a tab change it drops
    // those of the tab just left, which stay in that tab's layout until it is opened again or the
    // page is destroyed.
    currentTiles_.clear();
    emptyLayout(legendOf(ui_, tab));
}

void HwInfoCustomWidget::slotTabChanged(int tab) {
    if (tab < 0 || tab >= supportLists_.size()) return;
    pollTimer_.stop();
    clearRealtimeWidgetsInLayout(tab);
    // The dialog is shared by the tabs, so it has to get the open tab's sensors on each change.
    filterDialog_->setSupportItems(supportLists_[tab]);

    const TabKind& k = kind(tab);
    QList<QColor> colors;
    QList<RealTimeLegendWidget*> legends;
    int line = 0;
    for (auto it = supportLists_[tab].cbegin(); it != supportLists_[tab].cend(); ++it) {
        if (!it->first) continue;
        const QColor color = getColorByLineId(++line);
        currentTiles_.append(new RealTimeInfoWidget(color, it->second, k.tileUnit));
        legends.append(new RealTimeLegendWidget(color, it->second));
        colors.append(color);
    }
    ChartWidget* chart = chartOf(ui_, tab);
    chart->setUnitLabel(k.chartUnit);
    chart->setAxisYFormat(k.axisFormat);
    chart->setSeries(colors);

    QHBoxLayout* tiles = tilesOf(ui_, tab);
    // The tiles were made without a parent; adding them to the layout makes them children of the
    // tab. The legend entries below get theirs likewise.
    for (RealTimeInfoWidget* tile : currentTiles_) tiles->addWidget(tile);
    tiles->setSpacing(20);
    tiles->setAlignment(Qt::AlignLeft);
    QHBoxLayout* legend = legendOf(ui_, tab);
    // The spacer pushes the entries to the far end of the row. emptyLayout removes it with them,
    // so rebuilding does not pile up spacers.
    legend->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (RealTimeLegendWidget* entry : legends) legend->addWidget(entry);
    legend->setSpacing(16);
    legend->setAlignment(Qt::AlignRight);
    // A whole interval starts here, so new tiles have no value until the first tick.
    pollTimer_.start();
}

void HwInfoCustomWidget::showFilterDialog() { filterDialog_->exec(); }

void HwInfoCustomWidget::slotSupportItemUpdated(QList<unsigned int> ids) {
    const int tab = ui_->tabWidget->currentIndex();
    if (tab < 0 || tab >= supportLists_.size()) return;
    hwinfo::SupportItems& items = supportLists_[tab];
    // Each flag is overwritten, not just the ticked ones, so an empty list hides all the tab's
    // sensors.
    for (auto it = items.begin(); it != items.end(); ++it) it->first = ids.contains(it.key());
    updateFilterDisplayText(tab, static_cast<int>(ids.size()), static_cast<int>(items.size()));
    slotTabChanged(tab);
}

void HwInfoCustomWidget::slotTimeout() {
    const int tab = ui_->tabWidget->currentIndex();
    if (tab < 0 || tab >= supportLists_.size()) return;
    QList<unsigned int> shown;
    for (auto it = supportLists_[tab].cbegin(); it != supportLists_[tab].cend(); ++it)
        if (it->first) shown.append(it.key());
    ChartWidget* chart = chartOf(ui_, tab);
    // Both lists follow id order over the same flags, so index i means the same sensor in each.
    // The second bound keeps the loop inside the tiles that exist.
    for (int i = 0; i < shown.size() && i < currentTiles_.size(); ++i) {
        const QColor color = getColorByLineId(i + 1);
        unsigned int raw = 0;
        // On a failed read the tile keeps its last text and the line gets no sample.
        if (facade_->EApiBoardGetValue(shown[i], &raw) != 0) continue;  // this tick only
        if (tab == kVoltage) {
            const double volts = hwinfo::voltsFromMillivolts(raw);
            chart->updateSeriesData(color, volts);
            currentTiles_[i]->setData(volts);
        } else {
            // Fan readings are shown as they come, while temperatures are converted, 2986 to 25.
            // The int type also selects the whole-number setData; volts take the other overload.
            const int value = tab == kTemperature ? hwinfo::celsiusFromTenthsKelvin(raw) : static_cast<int>(raw);
            chart->updateSeriesData(color, value);
            currentTiles_[i]->setData(value);
        }
    }
}
