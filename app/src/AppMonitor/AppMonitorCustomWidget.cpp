/*
 * Runs the application monitoring page: a table of watched applications with its buttons, an
 * empty-list panel and two legends laid over the tab. User actions go to the model as signals or
 * calls, and the model's signals come back to set the buttons, their texts and the panel. The
 * table's selection drives the Remove button and the header's select-all mark. Panel, legends and
 * title buttons are placed by hand, so resize and show events recompute them. The constructor
 * wires all this in a fixed order, and the destructor undoes it before the form object goes.
 */
#include "AppMonitorCustomWidget.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QStyle>
#include <QUrl>

#include "AppMonitorCstWgtEventFilter.h"
#include "PageTable.h"
#include "AppMonitorDelegate.h"
#include "AppMonitorModel.h"
#include "AppMonitorPageSeams.h"
#include "AppMonitorTableHeader.h"
#include "Linux/AppMonitorLinux.h"
#include "WDTApplicationManager.h"
#include "TeskToast.h"
#include "TeskToolTip.h"
#include "XMLReadWriteController.h"
#include "remoteservermonitorcustomwidget.h"
#include "common/program_directory.h"
#include "ui_AppEmptyDialog.h"
#include "ui_AppMonitorCustomWidget.h"

namespace {

constexpr int kTimeOutWidth = 170;
// Fits the restart editor: its combo starts 20 px in and is 200 px wide, which leaves 20 px after
// it.
constexpr int kRestartWidth = 240;
constexpr int kSwitchWidth = 110;
constexpr int kSelectWidth = 60;
constexpr int kRowHeight = 60;

}  // namespace

// The model gets no parent, so the destructor has to delete it. The table is set up before the
// connections are made, because they use its selection model.
AppMonitorCustomWidget::AppMonitorCustomWidget(QWidget* parent)
    : QWidget(parent),
      ui_(new Ui_AppMonitorCustomWidget),
      emptyUi_(new Ui_AppEmptyDialog),
      header_(new AppMonitorTableHeader(Qt::Horizontal, this)),
      model_(new AppMonitorModel(0, 7, nullptr)),
      delegate_(new AppMonitorDelegate(this)) {
    ui_->setupUi(this);
    placeSideMargins();
    ui_->tabWidget->setCurrentWidget(ui_->appmonitor_tab);

    emptyPanel_ = new QDialog(ui_->appmonitor_tab);
    emptyUi_->setupUi(emptyPanel_);
    // A QDialog is a window of its own by default. Without window flags it becomes a plain child
    // of the tab, so move() takes the tab's coordinates and the panel travels with the page.
    emptyPanel_->setWindowFlags(Qt::WindowFlags());
    emptyPanel_->hide();
    // The tab's resize recentres the empty panel; the title's resize decides where the buttons go.
    // Both are handled in eventFilter.
    ui_->appmonitor_tab->installEventFilter(this);
    ui_->titleWidget->installEventFilter(this);

    statusLegend_ = new TeskToolTip(TeskToolTip::ArrowUp, ui_->appmonitor_tab);
    statusLegend_->setTitle(QStringLiteral("Status Indicator"));
    statusLegend_->setWindowFlags(Qt::WindowFlags());
    statusDialogCustomUiInit(statusLegend_);
    // At least its drawn size, and as tall as its rows need: squeezed, they
    // cut the descenders off.
    statusLegend_->setFixedSize(QSize(150, 138).expandedTo(statusLegend_->sizeHint()));
    statusLegend_->hide();
    ledLegend_ = new TeskToolTip(TeskToolTip::ArrowUp, ui_->appmonitor_tab);
    ledLegend_->setTitle(QStringLiteral("Hardware LED Status Indicator"));
    ledLegend_->setWindowFlags(Qt::WindowFlags());
    ledStatusDialogCustomUiInit(ledLegend_);
    // expandedTo takes the larger value for each dimension on its own: a hint of 320 x 170 gives
    // 336 x 170.
    ledLegend_->setFixedSize(QSize(336, 150).expandedTo(ledLegend_->sizeHint()));
    ledLegend_->hide();

    const std::pair<TeskButton*, TeskButton::TeskBtnStyle> styles[] = {{ui_->btnAddApp, TeskButton::Importance},
                                                                      {ui_->btnRemoveApp, TeskButton::Importance},
                                                                      {ui_->btnMonitorAll, TeskButton::Basic}};
    for (const auto& [button, look] : styles) {
        button->SetButtonStyle(look);
        // The form's set-up already polished the buttons with the default look.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }

    QTableView* table = ui_->appmonitorTable;
    setUpPageTable(table, header_, model_, delegate_);
    // Sets the mode for all columns, so it has to come before the fixed columns below; called
    // after them, it would make them stretch again.
    header_->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setColumnHidden(AppMonitorModel::ColState, true);
    const std::pair<int, int> fixedWidths[] = {{AppMonitorModel::ColSelect, kSelectWidth},
                                               {AppMonitorModel::ColTimeOut, kTimeOutWidth},
                                               {AppMonitorModel::ColRestart, kRestartWidth},
                                               {AppMonitorModel::ColMonitor, kSwitchWidth},
                                               {AppMonitorModel::ColLed, kSwitchWidth}};
    for (const auto& [column, width] : fixedWidths) {
        header_->setSectionResizeMode(column, QHeaderView::Fixed);
        table->setColumnWidth(column, width);
    }
    if (!data::XMLReadWriteController::Inst()->getIsHardwareLEDSupport())
        table->setColumnHidden(AppMonitorModel::ColLed, true);
    addListLimitNote(table,
                     QStringLiteral("Only the first %1 applications of the stored list are watched.")
                         .arg(appMonitor::AppMonitorLinux::kApplicationLimit),
                     appMonitor::WDTApplicationManager::Inst()->keptApplications());
    // A list the store did not read, or will not save, says which file, why
    // and what mends it; the other pages are not touched by it.
    const QString fileNote = data::XMLReadWriteController::Inst()->fileNote(XMLFileType::WDT_APPLICATION);
    addListLimitNote(table, fileNote, fileNote.isEmpty() ? 0 : 1)->setObjectName(QStringLiteral("listFileNote"));

    makeTabWidgetConnection();
    makeAppMonitorTableConnection();
    ui_->btnRemoveApp->setEnabled(false);
    // The model published its first list before the page listened: the
    // buttons take its state now (a full list offers no Add at the first
    // paint; Monitor All says what its first click does).
    if (model_->rowCount() >= appMonitor::AppMonitorLinux::kApplicationLimit) ui_->btnAddApp->setEnabled(false);
    // One row not monitored is enough for the button to offer the start: on, on, off gives
    // START_MONITORING_ALL, and on, on, on gives STOP_MONITORING_ALL. An empty list keeps the
    // form's text.
    bool anyUnmonitored = false;
    for (int row = 0; row < model_->rowCount(); ++row) anyUnmonitored = anyUnmonitored || !model_->getMonitoringEnabled(row);
    if (model_->rowCount() > 0)
        ui_->btnMonitorAll->setText(QString::fromLatin1(anyUnmonitored ? START_MONITORING_ALL : STOP_MONITORING_ALL));
    // Nothing listed (an empty list, or one not read): nothing to monitor.
    ui_->btnMonitorAll->setEnabled(model_->rowCount() > 0);
}

AppMonitorCustomWidget::~AppMonitorCustomWidget() {
    // eventFilter reads through ui_, so both filters come off before ui_ is deleted.
    ui_->appmonitor_tab->removeEventFilter(this);
    ui_->titleWidget->removeEventFilter(this);
    emptyPanel_->close();
    QTableView* table = ui_->appmonitorTable;
    // The children go after this page has become a plain QWidget: none of
    // them may reach its slots while they are torn down.
    for (QObject* sender : {static_cast<QObject*>(ui_->tabWidget), static_cast<QObject*>(table),
                            static_cast<QObject*>(table->selectionModel()), static_cast<QObject*>(header_),
                            static_cast<QObject*>(rowFilter_), static_cast<QObject*>(model_),
                            static_cast<QObject*>(delegate_)})
        if (sender) disconnect(sender, nullptr, this, nullptr);
    // The table (and the header it holds) goes with the page's children,
    // after the model and delegate: it lets go of them first.
    table->setItemDelegate(nullptr);
    table->setModel(nullptr);
    // Deleting the two form objects frees only their pointers; the widgets belong to their parents
    // and go later with the page's children.
    delete emptyUi_;
    delete ui_;
    // The delegate is also a child of the page; deleting it here takes it out of the child list,
    // so it is not deleted twice.
    delete delegate_;
    delete model_;
}

void AppMonitorCustomWidget::makeTabWidgetConnection() {
    connect(ui_->tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) decideEmptyState();
        else if (index == 1 && emptyPanel_->isVisible()) emptyPanel_->hide();
    });
    // removeTab takes the page out of the tab bar without deleting it, so ui_->remotemonitor_tab
    // stays a valid pointer.
    if (!ui_->remotemonitor_tab->GetRemoteServerMonitorSupport()) ui_->tabWidget->removeTab(1);
}

void AppMonitorCustomWidget::makeAppMonitorTableConnection() {
    connect(ui_->viewLogs, &QAbstractButton::pressed, this, &AppMonitorCustomWidget::onViewLogClicked);
    connect(ui_->btnAddApp, &QAbstractButton::pressed, this, &AppMonitorCustomWidget::onaddApplicationPressed);
    // The empty panel's button shares the slot of the title's Add button, which is hidden while
    // the panel is shown.
    connect(emptyUi_->toolButton, &QAbstractButton::pressed, this, &AppMonitorCustomWidget::onaddApplicationPressed);
    connect(ui_->btnRemoveApp, &QAbstractButton::pressed, this, &AppMonitorCustomWidget::onremoveApplicationPressed);
    connect(ui_->btnMonitorAll, &QAbstractButton::pressed, this, &AppMonitorCustomWidget::onmonitoringAllAppPressed);
    connect(this, &AppMonitorCustomWidget::notifyApplicationAdded, model_, &AppMonitorModel::onApplicationAdded);
    connect(this, &AppMonitorCustomWidget::notifyStopMonitoringAll, model_, &AppMonitorModel::stopMonitoringAll);

    QTableView* table = ui_->appmonitorTable;
    // Selecting all rows comes back through selectionChanged, so onSelectionChanged also enables
    // the Remove button and sets the header's mark.
    connect(header_, &AppMonitorTableHeader::selectAllClicked, table, [table](bool all) {
        if (all) table->selectAll();
        else table->clearSelection();
    });
    // Only shows the legends; their places come from calculateToolTipDialogPosition, which runs on
    // the page's resize and show.
    connect(header_, &AppMonitorTableHeader::nofityToolTipShow, this, [this](int section) {
        if (section == AppMonitorModel::ColName) statusLegend_->show();
        else if (section == AppMonitorModel::ColLed && !ui_->appmonitorTable->isColumnHidden(AppMonitorModel::ColLed))
            ledLegend_->show();
    });
    // A view gets a new selection model with each setModel, so this connection holds only for the
    // model set in the constructor. Giving the table another model means connecting again.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AppMonitorCustomWidget::onSelectionChanged);
    // entered reports the cell the pointer moves onto but says nothing when it leaves the table;
    // the filter below covers that case.
    connect(table, &QAbstractItemView::entered, this,
            [this](const QModelIndex& index) { delegate_->setProperty("hoverRow", index.row()); });
    rowFilter_ = new AppMonitorCstWgtEventFilter(this);
    // The viewport, not the table, receives the pointer's events over the cells, so the filter has
    // to watch it.
    table->viewport()->installEventFilter(rowFilter_);
    connect(rowFilter_, &AppMonitorCstWgtEventFilter::notifyFilterEvent, this,
            &AppMonitorCustomWidget::handleRowHovered);

    makeAppMonitorModelConnection();
}

void AppMonitorCustomWidget::makeAppMonitorModelConnection() {
    connect(model_, &AppMonitorModel::notifyMaximumApplicationAdded, this,
            [this] { ui_->btnAddApp->setEnabled(false); });
    connect(model_, &AppMonitorModel::notifyEmptyAppList, this, [this] {
        ui_->btnRemoveApp->setEnabled(false);
        ui_->btnMonitorAll->setEnabled(false);
    });
    connect(model_, &AppMonitorModel::notifyActivateAddRemoveButtons, this, [this] {
        ui_->btnAddApp->setEnabled(true);
        ui_->btnMonitorAll->setEnabled(true);
    });
    connect(model_, &AppMonitorModel::notifySetStartMonitoringText, this, [this](bool start) {
        ui_->btnMonitorAll->setText(QString::fromLatin1(start ? START_MONITORING_ALL : STOP_MONITORING_ALL));
        // The new text can change the button's least width without any resize of the title, so the
        // placement is worked out again here.
        placeTitleButtons(ui_->titleWidget->width());
    });
    connect(model_, &AppMonitorModel::notifyAppListChanged, this, &AppMonitorCustomWidget::decideEmptyState);
    connect(model_, &AppMonitorModel::notifyApplicationNotAdded, this,
            [this](const QString& why) { showRefusal(QStringLiteral("Not added: ") + why); });
    // The manager is a shared object that does not belong to the page. With the page as context,
    // the connection ends when the page is destroyed.
    connect(appMonitor::WDTApplicationManager::Inst(), &appMonitor::WDTApplicationManager::notifyListNotSaved, this,
            [this] {
                // The store's words: no check could be made, the lock held, the file's own cause.
                const QString why = data::XMLReadWriteController::Inst()->whyNotSaved();
                // Three cases: no reason gives the general sentence, a reason that starts with
                // "Not " is shown as it stands, and any other is wrapped, so "disk full" becomes
                // "Not saved: disk full."
                showRefusal(why.isEmpty() ? QStringLiteral("Not saved: the application list file could not be written.")
                            : why.startsWith(QLatin1String("Not ")) ? why
                                                                    : QStringLiteral("Not saved: %1.").arg(why));
            });
}

void AppMonitorCustomWidget::showRefusal(const QString& text) {
    TeskToast::showToast(":/resources/images/toast_error.png", text,
                         "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                         "#E75B4B; border-radius: 4px;",
                         this, 0, 0);
}

// Counts rows selected across their whole width. No selected row clears the header's mark and
// disables Remove; as many as the model holds set the mark.
void AppMonitorCustomWidget::onSelectionChanged() {
    const int selected = static_cast<int>(ui_->appmonitorTable->selectionModel()->selectedRows(0).size());
    if (selected == 0) {
        header_->setSelect(false);
        ui_->btnRemoveApp->setEnabled(false);
        return;
    }
    ui_->btnRemoveApp->setEnabled(true);
    if (selected == model_->rowCount()) header_->setSelect(true);
}

void AppMonitorCustomWidget::onViewLogClicked() {
    const QString logs = common::programDirectory() + QStringLiteral("/logs");
    const QString chosen = appmonitorpage::openFileName(this, tr("Open Document"), logs, tr("txt files (*.txt)"));
    // An empty name means the file dialog was cancelled.
    if (chosen.isEmpty()) return;
    appmonitorpage::openUrl(QUrl::fromLocalFile(chosen));
}

// Opens an editor that stays until it is closed, for the time-out and restart cells only;
// handleEditorMouseLeave is the counterpart that closes it.
void AppMonitorCustomWidget::handleEditorMouseOver(int row, int column) {
    if (column != AppMonitorModel::ColTimeOut && column != AppMonitorModel::ColRestart) return;
    ui_->appmonitorTable->openPersistentEditor(model_->index(row, column));
}

void AppMonitorCustomWidget::handleEditorMouseLeave(int row, int column) {
    if (column != AppMonitorModel::ColTimeOut && column != AppMonitorModel::ColRestart) return;
    const QModelIndex index = model_->index(row, column);
    // The row may have been removed since the editor was opened, in which case the model gives an
    // invalid index and there is nothing to close.
    if (index.isValid() && ui_->appmonitorTable->isPersistentEditorOpen(index))
        ui_->appmonitorTable->closePersistentEditor(index);
}

void AppMonitorCustomWidget::handleRowHovered(QEvent* event) {
    if (event->type() != QEvent::Leave) return;
    // Row -1 matches no row, so the highlight ends. Setting the property does not repaint the
    // table, hence the update.
    delegate_->setProperty("hoverRow", -1);
    ui_->appmonitorTable->viewport()->update();
}

void AppMonitorCustomWidget::receivedViewportUpdate() { ui_->appmonitorTable->viewport()->update(); }

// Only passes the chosen path on. Whether it is accepted comes back through the model's signals: a
// changed list, a full list, or a refusal with its reason.
void AppMonitorCustomWidget::onaddApplicationPressed() {
    qInfo("Add button clicked");
    const QString path = appmonitorpage::openFileName(this, tr("Open File"), common::programDirectory(), QString());
    if (!path.isEmpty()) emit notifyApplicationAdded(path);
}

void AppMonitorCustomWidget::onremoveApplicationPressed() {
    qInfo("Remove button clicked");
    QItemSelectionModel* selection = ui_->appmonitorTable->selectionModel();
    if (!selection->hasSelection()) return;
    QList<int> rows;
    // Row numbers are copied out before the model changes, because removing rows invalidates or
    // shifts the indexes of the selection.
    for (const QModelIndex& index : selection->selectedRows(0)) rows.append(index.row());
    model_->removeSelectedApps(rows);
    selection->clearSelection();
    // Set directly as well, since clearSelection emits nothing when the removal has already
    // emptied the selection.
    ui_->btnRemoveApp->setEnabled(false);
}

void AppMonitorCustomWidget::onmonitoringAllAppPressed() {
    qInfo("MonitorAll clicked");
    // The button's text is the state: the stop text sends 0, and any other text, the form's own
    // included, sends 1. Changing the wording anywhere but in the two constants would break this
    // comparison. The text itself is not switched here but in the notifySetStartMonitoringText
    // handler.
    const bool stop = ui_->btnMonitorAll->text() == QLatin1String(STOP_MONITORING_ALL);
    emit notifyStopMonitoringAll(stop ? 0 : 1);
}

void AppMonitorCustomWidget::showEmptyDialog() {
    // Placed before it is shown, so the panel does not appear in its old place and then jump.
    calculateDialogPosition();
    emptyPanel_->show();
    ui_->titleButtonWidget->hide();
    header_->setSelect(false);
}

void AppMonitorCustomWidget::hideEmptyDialog() {
    emptyPanel_->hide();
    ui_->titleButtonWidget->show();
}

void AppMonitorCustomWidget::decideEmptyState() {
    // A list not read is not empty: its note stands instead of "click on Add".
    if (model_->rowCount() != 0 || data::XMLReadWriteController::Inst()->fileNote(XMLFileType::WDT_APPLICATION).startsWith(QLatin1String("Not read")))
        hideEmptyDialog();
    else showEmptyDialog();
}

void AppMonitorCustomWidget::calculateDialogPosition() {
    // The form's size is a least one: the notice keeps its whole text.
    emptyPanel_->resize(emptyPanel_->size().expandedTo(emptyPanel_->sizeHint()));
    // Centred in its tab, as the server tab centres its own: the same place
    // on both tabs.
    const QWidget* tab = emptyPanel_->parentWidget();
    // Integer division rounds down at both steps: a tab 1000 px wide and a panel of 400 give 999 /
    // 2 - 200 = 299. A panel wider than the tab gets a negative x and sticks out on both sides.
    const int x = (tab->width() - 1) / 2 - emptyPanel_->width() / 2;
    const int y = (tab->height() - 1) / 2 - emptyPanel_->height() / 2;
    emptyPanel_->move(x, y);
}

// Centres each legend under its header icon: with the icon at x 180, a legend 150 px wide and the
// table at x 20, the legend's left edge is at 180 - 75 + 20 = 125. Both legends are moved even
// while hidden, so they are in place when shown.
void AppMonitorCustomWidget::calculateToolTipDialogPosition() {
    const QPoint table = ui_->appmonitorTable->pos();
    const auto place = [&](TeskToolTip* legend, QPointF iconCentre) {
        legend->move(static_cast<int>(iconCentre.x() - legend->width() / 2 + table.x()), table.y() + 31);
    };
    place(statusLegend_, header_->getAppNamePixmapCenterPos());
    place(ledLegend_, header_->getHwLedPixmapCenterPos());
}

bool AppMonitorCustomWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->appmonitor_tab && event->type() == QEvent::Resize) calculateDialogPosition();
    // The width comes from the event, which carries the title's new size. The base class's answer
    // is returned, so the widgets still get their own resize events.
    if (watched == ui_->titleWidget && event->type() == QEvent::Resize)
        placeTitleButtons(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

// The buttons keep to the title's row while it holds them at their least
// widths; narrower, they take a row of their own under it (trailing, as in
// the row), so no width the window allows lays one over another.
void AppMonitorCustomWidget::placeTitleButtons(int room) {
    QWidget* buttons = ui_->titleButtonWidget;
    QHBoxLayout* titleRow = ui_->horizontalLayout;
    QVBoxLayout* rows = ui_->appmonitor_verticalLayout;
    const bool beside = titleRow->indexOf(buttons) >= 0;
    // While the buttons are in the row, its minimum includes them, so their share is taken off.
    // The test then gives the same answer in either place and the buttons do not flip back and
    // forth. With a row minimum of 500 and buttons of 300, the title needs 200; a room of 480 is
    // less than 200 + 300, so they move below.
    const int titleLeast = titleRow->minimumSize().width() - (beside ? buttons->minimumSizeHint().width() : 0);
    const bool fits = titleLeast + buttons->minimumSizeHint().width() <= room;
    // Already in the right place: the layouts are left alone, as this runs on each resize of the
    // title.
    if (fits == beside) return;
    if (fits) {
        rows->removeWidget(buttons);
        titleRow->addWidget(buttons, 1);
    } else {
        titleRow->removeWidget(buttons);
        // The index is looked up after the title, so the buttons land directly under it whatever
        // else the column holds.
        rows->insertWidget(rows->indexOf(ui_->titleWidget) + 1, buttons, 0, Qt::AlignTrailing);
    }
}

void AppMonitorCustomWidget::placeSideMargins() {
    const bool rtl = isRightToLeft();
    // Contents margins are left and right, not leading and trailing, and Qt does not mirror them.
    // The 40 px are therefore swapped by hand to stay on the trailing side: the right one
    // normally, the left one in a right-to-left layout.
    ui_->verticalLayout->setContentsMargins(rtl ? 40 : 0, 32, rtl ? 0 : 40, 0);
}

void AppMonitorCustomWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The constructor set the margins for the direction of that moment; a later change of
    // direction arrives only here.
    if (event->type() == QEvent::LayoutDirectionChange) placeSideMargins();
}

void AppMonitorCustomWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    calculateDialogPosition();
    calculateToolTipDialogPosition();
}

void AppMonitorCustomWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // currentChanged does not fire for a tab that is already current, so the first showing has to
    // decide about the empty panel itself.
    if (ui_->tabWidget->currentIndex() == 0) decideEmptyState();
    calculateDialogPosition();
    calculateToolTipDialogPosition();
}
