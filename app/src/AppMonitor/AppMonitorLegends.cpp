// The two legends of the application table: the state colours, and what
// the hardware LED shows.
#include <QHBoxLayout>
#include <QLabel>

#include "AppMonitorCustomWidget.h"
#include "TeskToolTip.h"

namespace {

// A 10 x 10 swatch and its text; an empty colour leaves the swatch invisible.
QHBoxLayout* legendRow(const QString& colour, const QString& text) {
    // Neither the row nor its two widgets has a parent yet; they get one once the layout is placed
    // in a widget, so the caller has to pass the row on.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setAlignment(Qt::AlignLeft);
    auto* swatch = new QWidget;
    swatch->setFixedSize(10, 10);
    // The transparent swatch still takes up its 10 pixels, which keeps the texts of all rows
    // aligned.
    swatch->setStyleSheet(colour.isEmpty() ? QStringLiteral("background-color: transparent;")
                                           : QStringLiteral("border-radius:5px; background-color: %1;").arg(colour));
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("background-color: transparent;"));
    row->addWidget(swatch);
    row->addWidget(label);
    return row;
}

}  // namespace

// These colours have to agree with stateColour in the delegate, which paints the dot before each
// name.
void AppMonitorCustomWidget::statusDialogCustomUiInit(TeskToolTip* legend) {
    legend->setUserDefineList(legendRow(QStringLiteral("#248DFF"), QStringLiteral("Running")));
    legend->setUserDefineList(legendRow(QStringLiteral("#FAE57D"), QStringLiteral("Not Running")));
    legend->setUserDefineList(legendRow(QStringLiteral("#E75B4B"), QStringLiteral("Not Responding")));
    legend->setUserDefineList(legendRow(QStringLiteral("#666666"), QStringLiteral("Not Monitored")));
}

void AppMonitorCustomWidget::ledStatusDialogCustomUiInit(TeskToolTip* legend) {
    legend->setUserDefineList(
        legendRow(QStringLiteral("#6FC371"), QStringLiteral("Solid Green - any monitored applications within Korv Suite")));
    // Continues the sentence of the row above. With no colour given, its text still starts 16
    // pixels in, 10 for the swatch and 6 for the spacing, directly under the first half.
    legend->setUserDefineList(legendRow(QString(), QStringLiteral("are not hanged or crashed")));
    legend->setUserDefineList(
        legendRow(QStringLiteral("#FAE57D"), QStringLiteral("Solid Amber - monitored applications malfunction")));
}
