/*
 * Builds the server table page and keeps its buttons, empty-list panel and legends in step with
 * the table model. A button press or a submitted dialog becomes a model call or the
 * notifyServerAdded signal; the model answers with signals that the slots here turn into button
 * states, panel visibility and error toasts. The constructor sets up the table before it connects
 * anything, because the connections need the table's selection model. refusedSaves_ links the
 * model's save refusals to the add dialog, which keeps its entries when the count has risen.
 */
#include "remoteservermonitorcustomwidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

#include "TeskButton.h"
#include "PageTable.h"
#include "TeskScrollBar.h"
#include "TeskToast.h"
#include "TeskToolTip.h"
#include "XMLReadWriteController.h"
#include "animatewidget.h"
#include "remoteservermonitoraddserverdialog.h"
#include "remoteservermonitoremptydialog.h"
#include "servermonitortabledelegate.h"
#include "servermonitortableheader.h"
#include "servicemanager.h"
#include "ui_remoteservermonitorcustomwidget.h"

namespace {

QWidget* swatch(const QString& colour) {
    auto* w = new QWidget;
    w->setFixedSize(10, 10);
    w->setStyleSheet(QStringLiteral("border-radius:5px; background-color: %1;").arg(colour));
    return w;
}

QLabel* legendText(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("background-color: transparent;"));
    return label;
}

// The row comes back without an owner: mark and label get a parent only once the layout ends up in
// a widget, so the caller has to hand it on.
QHBoxLayout* legendRow(QWidget* mark, const QString& text, Qt::Alignment alignment) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setAlignment(alignment);
    row->addWidget(mark);
    row->addWidget(legendText(text));
    return row;
}

}  // namespace

RemoteServerMonitorCustomWidget::RemoteServerMonitorCustomWidget(QWidget* parent)
    : RemoteServerMonitorCustomWidget(ServerTableDeps{}, nullptr, parent) {}

// A null link falls back to the process-wide service object. Model and delegate are created
// without a parent, so Qt does not delete them with the page; the destructor does.
RemoteServerMonitorCustomWidget::RemoteServerMonitorCustomWidget(ServerTableDeps deps, servicemanager* link,
                                                                 QWidget* parent)
    : QWidget(parent),
      ui_(new Ui::RemoteServerMonitorCustomWidget),
      link_(link ? link : servicemanager::getInst()),
      header_(new ServerMonitorTableHeader(Qt::Horizontal, this)),
      model_(new ServerMonitorTableModel(std::move(deps), 0, 6, nullptr)),
      delegate_(new ServerMonitorTableDelegate(nullptr)) {
    ui_->setupUi(this);
    ui_->btnRemoveHost->SetButtonStyle(TeskButton::Basic);
    ui_->btnAddHost->SetButtonStyle(TeskButton::Basic);

    emptyDialog_ = new RemoteServerMonitorEmptyDialog(this);
    // Without window flags the dialog is an ordinary child drawn inside the page, so
    // calculateEmptyDialogPosition can move it in page coordinates.
    emptyDialog_->setWindowFlags(Qt::WindowFlags());
    emptyDialog_->setWindowModality(Qt::WindowModal);
    emptyDialog_->hide();
    addDialog_ = new RemoteServerMonitorAddServerDialog(this);
    // Qt::Window keeps this one a separate top-level window, which onaddServerPressed runs with
    // exec().
    addDialog_->setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    addDialog_->setWindowModality(Qt::WindowModal);
    addDialog_->hide();

    statusLegend_ = new TeskToolTip(TeskToolTip::ArrowUp, this);
    statusLegend_->setTitle(QStringLiteral("Connectivity Status"));
    statusLegend_->setWindowFlags(Qt::WindowFlags());
    statusDialogCustomUiInit(statusLegend_);
    // Sized after the rows are in, because sizeHint() then counts them. 154 by 123 is the minimum:
    // a hint of 190 by 110 gives 190 by 123.
    statusLegend_->setFixedSize(QSize(154, 123).expandedTo(statusLegend_->sizeHint()));
    statusLegend_->hide();
    ledLegend_ = new TeskToolTip(TeskToolTip::ArrowUp, this);
    ledLegend_->setTitle(QStringLiteral("Network Status LED"));
    ledLegend_->setWindowFlags(Qt::WindowFlags());
    ledLegend_->setFixedSize(336, 139);
    ledStatusDialogCustomUiInit(ledLegend_);
    ledLegend_->hide();

    QTableView* table = ui_->remotemonitorTable;
    setUpPageTable(table, header_, model_, delegate_, true);
    scrollBar_ = new TeskScrollBar(Qt::Vertical, this);
    table->setVerticalScrollBar(scrollBar_);
    // Hiding affects the view only; the delegate still reads the state from the model for the
    // status dot.
    table->setColumnHidden(ServerMonitorTableModel::StateCol, true);
    if (!model_->isHardwareLEDSupported())  // the store's flag, as the model read it
        table->setColumnHidden(ServerMonitorTableModel::CorrespondingLedCol, true);
    // This call sets the mode of all sections, so it has to come before the loop that pins some of
    // them. The fixed widths add up to 60 + 200 + 200 + 110 = 570; a table 900 wide showing them
    // all leaves 330 to stretch.
    header_->setSectionResizeMode(QHeaderView::Stretch);
    const std::pair<int, int> fixedWidths[] = {{0, 60}, {3, 200}, {4, 200}, {5, 110}};
    for (const auto& [column, width] : fixedWidths) {
        header_->setSectionResizeMode(column, QHeaderView::Fixed);
        header_->resizeSection(column, width);
    }
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(60);
    addListLimitNote(table,
                     QStringLiteral("Only the first %1 servers of the stored list are watched.")
                         .arg(kServerTableMaxServers),
                     model_->serversNotWatched());
    // A list the store did not read, or will not save, says which file, why
    // and what mends it.
    const QString fileNote = data::XMLReadWriteController::Inst()->fileNote(XMLFileType::SERVER_MONITOR);
    // The returned object is used unchecked, so addListLimitNote has to return one for a count of
    // 0 as well.
    addListLimitNote(table, fileNote, fileNote.isEmpty() ? 0 : 1)->setObjectName(QStringLiteral("listFileNote"));

    makeRemoteServerMonitorTableConnection();
    makeEmptyDialogConnection();
    makeAddDialogConnection();
    makeRemoteServerModelConnection();

    // Nothing is selected yet; onSelectionChanged enables the button with the first selected row.
    ui_->btnRemoveHost->setEnabled(false);
    // The model's first list came before the page listened: the buttons
    // take its state now (a full list offers no Add at the first paint;
    // Monitor All is offered while a server is not monitored).
    ui_->btnMonitorAll->setEnabled(model_->rowCount() != model_->GetMonitoredServerCount());
    if (model_->rowCount() >= kServerTableMaxServers) ui_->btnAddHost->setEnabled(false);
}

RemoteServerMonitorCustomWidget::~RemoteServerMonitorCustomWidget() {
    emptyDialog_->close();
    addDialog_->close();
    // The table goes first (with the header it holds), so nothing draws with
    // the delegate or reads the model once they are gone.
    delete ui_->remotemonitorTable;
    // Frees only the struct of pointers; the remaining form widgets are children of the page and
    // go with it. The table is reached through ui_, so it has to be deleted before this.
    delete ui_;
    delete delegate_;
    delete model_;
}

bool RemoteServerMonitorCustomWidget::GetRemoteServerMonitorSupport() const {
    return model_->isServerMonitorSupported();
}

void RemoteServerMonitorCustomWidget::statusDialogCustomUiInit(TeskToolTip* legend) {
    const std::pair<const char*, const char*> rows[] = {
        {"#6FC371", "Confirmed"}, {"#E75B4B", "Not Confirmed"}, {"#666666", "Not Monitored"}};
    for (const auto& [colour, text] : rows)
        legend->setUserDefineList(legendRow(swatch(QLatin1String(colour)), QLatin1String(text), Qt::AlignLeft));
    // Where HTTP leaves only through a proxy, every server shows red: the
    // checks go to each server itself.
    for (const char* text : {"Checks go to each server itself:", "a desktop proxy is not used."}) {
        // A transparent mark of the swatch's size lines these texts up with the ones above.
        auto* blank = new QWidget;
        blank->setFixedSize(10, 10);
        blank->setStyleSheet(QStringLiteral("background-color: transparent;"));
        legend->setUserDefineList(legendRow(blank, QLatin1String(text), Qt::AlignLeft));
    }
}

void RemoteServerMonitorCustomWidget::ledStatusDialogCustomUiInit(TeskToolTip* legend) {
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    legend->setUserDefineList(
        legendRow(swatch(QStringLiteral("#6FC371")), QStringLiteral("Solid Green - access to all address"), align));
    auto* blink = new AnimateWidget(QColor(119, 195, 113), QColor(250, 229, 125));
    blink->setFixedSize(10, 10);
    legend->setUserDefineList(
        legendRow(blink, QStringLiteral("Alternate between Green and Amber - accss to only"), align));
    // This row continues the sentence of the row before it; the invisible mark keeps the text
    // aligned.
    auto* blank = new QWidget;
    blank->setFixedSize(10, 10);
    blank->setStyleSheet(QStringLiteral("background-color: transparent;"));
    legend->setUserDefineList(legendRow(blank, QStringLiteral("some addresses"), align));
    legend->setUserDefineList(
        legendRow(swatch(QStringLiteral("#FAE57D")), QStringLiteral("Solid Amber - no access to any address"), align));
}

void RemoteServerMonitorCustomWidget::makeRemoteServerMonitorTableConnection() {
    connect(ui_->btnAddHost, &TeskButton::pressed, this, &RemoteServerMonitorCustomWidget::onaddServerPressed);
    connect(ui_->btnRemoveHost, &TeskButton::pressed, this, &RemoteServerMonitorCustomWidget::onremoveServerPressed);
    connect(ui_->btnMonitorAll, &TeskButton::pressed, this,
            &RemoteServerMonitorCustomWidget::onmonitoringAllServerPressed);
    connect(this, &RemoteServerMonitorCustomWidget::notifyServerAdded, model_, &ServerMonitorTableModel::onServerAdded);
    // The header only reports the click; the selection made here comes back through
    // onSelectionChanged, which sets the Remove button.
    connect(header_, &ServerMonitorTableHeader::selectAllClicked, this, [this](bool all) {
        if (all)
            ui_->remotemonitorTable->selectAll();
        else
            ui_->remotemonitorTable->clearSelection();
    });
    connect(header_, &ServerMonitorTableHeader::notifyHeaderSizeChagned, this,
            &RemoteServerMonitorCustomWidget::calculateToolTipDialogPosition);
    connect(header_, &ServerMonitorTableHeader::nofityToolTipShow, this, [this](int section) {
        if (section == ServerMonitorTableModel::ServerNameCol)
            statusLegend_->show();
        else if (section == ServerMonitorTableModel::CorrespondingLedCol)
            ledLegend_->show();
    });
    // The model has to be on the table by now: setting a model gives the view a new selection
    // model, and a connection to the old one would miss the changes.
    connect(ui_->remotemonitorTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RemoteServerMonitorCustomWidget::onSelectionChanged);
    // The hoverRow property's setter stores the row that the delegate's paint() fills. A view
    // emits entered only with mouse tracking on.
    connect(ui_->remotemonitorTable, &QTableView::entered, this,
            [this](const QModelIndex& index) { delegate_->setProperty("hoverRow", index.row()); });
}

void RemoteServerMonitorCustomWidget::makeEmptyDialogConnection() {
    connect(emptyDialog_, &RemoteServerMonitorEmptyDialog::notifyAddBtnPressed, this,
            &RemoteServerMonitorCustomWidget::onaddServerPressed);
}

void RemoteServerMonitorCustomWidget::makeAddDialogConnection() {
    // What the operator typed stays in the dialog when the list file refused
    // the server (the refusal comes before the emit returns).
    connect(addDialog_, &RemoteServerMonitorAddServerDialog::acceptDialog, this,
            [this](const QString& url, const int& interval) {
                // The count is compared, not reset: after 2 earlier refusals a failed save makes
                // it 3 inside the emit and the entries stay, while an unchanged 2 clears them.
                // This needs direct delivery of the signals involved; a queued one would raise the
                // count after the comparison.
                const int refusedBefore = refusedSaves_;
                emit notifyServerAdded(url, interval);
                if (refusedSaves_ == refusedBefore) addDialog_->clearEntries();
            });
}

void RemoteServerMonitorCustomWidget::makeRemoteServerModelConnection() {
    connect(model_, &ServerMonitorTableModel::notifyMaximumServerAdded, this,
            [this] { ui_->btnAddHost->setEnabled(false); });
    // Without rows there is nothing to remove or monitor. onServerListChanged returns early for an
    // empty list and leaves these buttons alone.
    connect(model_, &ServerMonitorTableModel::notifyEmptyServerList, this, [this] {
        ui_->btnRemoveHost->setEnabled(false);
        ui_->btnMonitorAll->setEnabled(false);
    });
    connect(model_, &ServerMonitorTableModel::notifyActivateAddRemoveButtons, this,
            [this] { ui_->btnAddHost->setEnabled(true); });
    connect(model_, &ServerMonitorTableModel::notifyServerListChanged, this,
            &RemoteServerMonitorCustomWidget::onServerListChanged);
    // LED requests bypass the page's slots and go straight to the link chosen in the constructor.
    connect(model_, &ServerMonitorTableModel::notifyNewInvokeLedWMICall, link_, &servicemanager::invokeLedWMICall);
    connect(model_, &ServerMonitorTableModel::notifyListNotSaved, this, [this] {
        ++refusedSaves_;
        const QString why = data::XMLReadWriteController::Inst()->whyNotSaved();
        // No reason gives the general text, a reason that starts with "Not " is shown as it
        // stands, and any other is wrapped: "disk full" becomes "Not saved: disk full."
        TeskToast::showToast(":/resources/images/toast_error.png",
                             why.isEmpty()                           ? QStringLiteral("Not saved: the server list file could not be written.")
                             : why.startsWith(QLatin1String("Not ")) ? why
                                                                     : QStringLiteral("Not saved: %1.").arg(why),
                             "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px "
                             "solid #E75B4B; border-radius: 4px;",
                             this, 0, 0);
    });
}

void RemoteServerMonitorCustomWidget::onaddServerPressed() {
    qInfo() << "Add button clicked";
    // exec() runs its own event loop until the dialog closes, so the model's signals still reach
    // the page meanwhile.
    addDialog_->exec();
}

void RemoteServerMonitorCustomWidget::onremoveServerPressed() {
    QItemSelectionModel* selection = ui_->remotemonitorTable->selectionModel();
    if (!selection->hasSelection()) return;
    qInfo() << "Remove button clicked";
    QList<int> rows;
    // Row numbers are copied out before the removal, since removing rows alters the selection
    // being read. They are not sorted here, so the model must not count on an order.
    for (const QModelIndex& index : selection->selectedRows(0)) rows.append(index.row());
    model_->removeSelectedServer(rows);
    ui_->remotemonitorTable->clearSelection();
}

void RemoteServerMonitorCustomWidget::onmonitoringAllServerPressed() {
    qInfo() << "Monitor All button clicked";
    model_->monitorAllServers();
    // As the list now stands: a save refused leaves a server not monitored.
    ui_->btnMonitorAll->setEnabled(model_->rowCount() != model_->GetMonitoredServerCount());
}

void RemoteServerMonitorCustomWidget::onSelectionChanged() {
    // selectedRows(0) gives one index per fully selected row, so n counts rows and not cells.
    const int n = int(ui_->remotemonitorTable->selectionModel()->selectedRows(0).size());
    if (n == 0) {
        header_->setSelect(false);
        ui_->btnRemoveHost->setEnabled(false);
        return;
    }
    ui_->btnRemoveHost->setEnabled(true);
    // Picking every row one by one ticks the header's box just as a click on it would.
    if (n == model_->rowCount()) header_->setSelect(true);
}

void RemoteServerMonitorCustomWidget::onServerListChanged() {
    if (model_->rowCount() == 0) {
        showEmptyDialog();
        return;
    }
    // isHidden() is true only after an explicit hide, so the test also works while the page itself
    // is not showing, when isVisible() would be false for its children.
    if (!emptyDialog_->isHidden()) emptyDialog_->hide();
    if (ui_->titleButtonWidget->isHidden()) ui_->titleButtonWidget->show();
    // With 5 rows and 3 monitored the button is offered; with 5 and 5 it is not.
    ui_->btnMonitorAll->setEnabled(model_->rowCount() != model_->GetMonitoredServerCount());
}

void RemoteServerMonitorCustomWidget::showEmptyDialog() {
    // A list not read is not empty: its note stands instead of "click on Add".
    if (data::XMLReadWriteController::Inst()->fileNote(XMLFileType::SERVER_MONITOR).startsWith(QLatin1String("Not read"))) {
        hideEmptyDialog();
        return;
    }
    emptyDialog_->show();
    // The button bar makes way for the panel, which has its own Add button; hideEmptyDialog brings
    // the bar back.
    ui_->titleButtonWidget->hide();
    header_->setSelect(false);
}

void RemoteServerMonitorCustomWidget::hideEmptyDialog() {
    emptyDialog_->hide();
    ui_->titleButtonWidget->show();
    header_->setSelect(false);
}

void RemoteServerMonitorCustomWidget::calculateEmptyDialogPosition() {
    // A page 800 wide and a panel 300 wide give x = 399 - 150 = 249.
    const int x = (width() - 1) / 2 - emptyDialog_->width() / 2;
    const int y = (height() - 1) / 2 - emptyDialog_->height() / 2;
    emptyDialog_->move(x, y);
}

void RemoteServerMonitorCustomWidget::calculateToolTipDialogPosition() {
    const QPoint table = ui_->remotemonitorTable->pos();
    // Centres a legend on its info mark, 31 pixels below the table's top. The mark's centre is
    // taken as relative to the table, so the table's x is added: centre 500, width 336 and table x
    // 20 give 500 - 168 + 20 = 352.
    const auto place = [&](TeskToolTip* legend, qreal centre) {
        legend->move(int(centre - legend->width() / 2 + table.x()), table.y() + 31);
    };
    place(statusLegend_, header_->getServerNamePixmapCenterPos().x());
    place(ledLegend_, header_->getCorrespondingLEDPixmapCenterPos().x());
}

void RemoteServerMonitorCustomWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // No signal reached the page for the list loaded during construction, so the panel's first
    // state is settled here.
    if (model_->rowCount() > 0)
        hideEmptyDialog();
    else
        showEmptyDialog();
    calculateEmptyDialogPosition();
    calculateToolTipDialogPosition();
}

void RemoteServerMonitorCustomWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel and the legends are placed by hand, not by a layout, so each resize has to move
    // them.
    calculateEmptyDialogPosition();
    calculateToolTipDialogPosition();
}
